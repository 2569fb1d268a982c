#pragma once
// Before FFmpeg starts: the item a capture of the target runs on (a window is
// checked to be still there and capturable), and the size its frames really have,
// measured by one short capture run.
#include "base/outcome.h"
#include "recorder/capture_target.h"
#include "platform/capture/capture_backend.h"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace vantelor {

// The target in the words of the recorder's failure texts, e.g. "window (HWND: 7)".
std::string target_description(const CaptureTarget& target);
// The kind of target, as the capture thread's log lines name it, e.g. "Window (HWND)".
const char* target_label(const CaptureTarget& target);

// The monitor captured, or the window after its liveness check; the error text
// when there is none or the window is gone.
Outcome<CaptureItem> capture_item_for(const CaptureTarget& target, CaptureBackend& capture);

// Width and height of the first frame a capture of `item` delivers, within about 2 s.
Outcome<std::pair<std::uint32_t, std::uint32_t>> detect_capture_size(const CaptureTarget& target,
                                                                    const CaptureItem& item, CaptureBackend& capture);

}  // namespace vantelor
