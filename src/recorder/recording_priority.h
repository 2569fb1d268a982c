#pragma once
// The recorder's work outranks the export's and the preview's. Those run at the
// default priority in the shell's browser (drawing, WebCodecs) and in the export's
// FFmpeg; a capture that shares the cores evenly with them drops frames the
// moment an export keeps every core busy. So the recorder's FFmpeg and the
// threads that grab, pace and write its frames run at a raised priority: a nice
// value the kernel weighs about nine times the default's. Raising a priority
// takes a right the core may not have (root, CAP_SYS_NICE, or an RLIMIT_NICE
// that allows it); without it they stay at the default and the log says so.
#include <optional>
#include <sys/types.h>

namespace vantelor {

inline constexpr int kRecorderNice = -10;

// Raises the calling thread (and the threads it starts later) to the recorder's
// priority; answers the nice value now in force, or nothing when it cannot be read.
std::optional<int> raise_thread_for_recording();

// The nice value of a process's main thread, or nothing when it cannot be read.
std::optional<int> process_nice(pid_t pid);

}  // namespace vantelor
