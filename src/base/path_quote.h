#pragma once
// How a path appears in a log line or an error text: between double quotes, with
// backslashes, quotes and control characters escaped, so a file name can never
// forge a second line or hide where it ends.
#include <filesystem>
#include <string>

namespace vantelor {

// "/home/me/a\"b" for /home/me/a"b; "\n" for a line feed, "\u{1}" for U+0001.
std::string quoted_path(const std::filesystem::path& path);

}  // namespace vantelor
