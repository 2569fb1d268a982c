#include "ffmpeg/duration_line.h"

#include "base/text_trim.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace vantelor {
namespace {

// A plain decimal, as FFmpeg prints the parts: no "inf", "nan" or hex.
std::optional<double> decimal_part(std::string_view part) {
  part = trim_ascii_space(part);
  if (part.starts_with('+')) part.remove_prefix(1);
  if (part.empty() || !(std::isdigit(static_cast<unsigned char>(part.front())) || part.front() == '.')) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc() || end != part.data() + part.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::vector<std::string_view> split_colons(std::string_view field) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t colon = field.find(':', from);
    if (colon == std::string_view::npos) {
      parts.push_back(field.substr(from));
      return parts;
    }
    parts.push_back(field.substr(from, colon - from));
    from = colon + 1;
  }
}

}  // namespace

std::optional<double> duration_in_ffmpeg_output(std::string_view output, UnreadablePart rule) {
  constexpr std::string_view kLabel = "Duration:";
  std::size_t begin = 0;
  while (begin < output.size()) {
    std::size_t end = output.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = output.size();
    const std::string_view line = trim_ascii_space(output.substr(begin, end - begin));
    begin = end + 1;
    if (!line.starts_with(kLabel)) continue;
    std::string_view field = line.substr(kLabel.size());
    field = field.substr(0, field.find(','));
    const auto parts = split_colons(field);
    if (parts.size() != 3) continue;
    const auto h = decimal_part(parts[0]), m = decimal_part(parts[1]), s = decimal_part(parts[2]);
    if (rule == UnreadablePart::RefusesLine && !(h && m && s)) continue;
    return h.value_or(0) * 3600 + m.value_or(0) * 60 + s.value_or(0);
  }
  return std::nullopt;
}

}  // namespace vantelor
