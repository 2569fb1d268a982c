#pragma once
// What a crash report may say of a failure. Our failure texts read "what failed:
// cause", and the cause is where files are named: a capture's folder, an output,
// the browser's profile. A report keeps the kind, the words before the first
// ": ", so that reports of one failure group together, with anything in it that
// still looks like a path or an address left out. The log keeps the whole text.
#include <string>
#include <string_view>

namespace vantelor {

std::string reportable_text(std::string_view message);

// A file's name without its folders: "/home/ana/build/vantelor" gives "vantelor".
std::string file_name_only(std::string_view path);

}  // namespace vantelor
