#pragma once
// How much the core reads of a file it takes in whole. Every cap stands far above
// the largest real file of its kind, so a genuine one never meets it; what is
// larger is damaged or was made to exhaust memory, and is refused at once, before
// any of it is read (base/regular_file.h reads at most the cap).
#include <cstddef>

namespace vantelor {

inline constexpr std::size_t kMiB = std::size_t{1} << 20;

// "metadata.msgpack" and the legacy cursor JSON. The cursor is sampled 60 times a
// second at about 50 bytes a sample (some 11 MB an hour, twice that as JSON), so
// 1 GiB holds a capture of well over a day.
inline constexpr std::size_t kCursorTrackFileLimit = 1024 * kMiB;

// The small records of a capture and of the application ("track_sync.json",
// "error.json", the terms record, the encoder choice): a few hundred bytes each.
inline constexpr std::size_t kSmallRecordFileLimit = 1 * kMiB;

}  // namespace vantelor
