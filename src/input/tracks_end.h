#pragma once
// The trackers are stopped once the video is finished, a moment after the video's
// own end (the stop): what they sampled meanwhile is past the last frame. A
// capture's cursor and keyboard tracks are ended where its video ends, so the
// three line up.
#include "metadata/cursor_data.h"
#include "metadata/types.h"

#include <vector>

namespace vantelor {

// Drops the cursor changes and keyboard events after `video_end` (seconds from
// the video's first frame) and makes the recording's duration the time of the
// last cursor sample kept; `samples` are the tracker's, in time order. The
// initial cursor state stays.
void end_tracks_at(RecordingMetadataV2& metadata, const std::vector<CursorSnapshot>& samples, double video_end);

}  // namespace vantelor
