#include "edits/concat_list.h"

namespace vantelor {

Outcome<std::string> concat_list_text(const std::vector<std::filesystem::path>& pieces) {
  std::string text;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string path = pieces[i].string();
    if (path.find_first_of("\n\r") != std::string::npos) return fail("piece path contains a line break");
    if (i) text += '\n';
    text += "file '";
    for (char c : path) {
      if (c == '\\') {
        text += '/';
      } else if (c == '\'') {
        text += "'\\''";
      } else {
        text += c;
      }
    }
    text += '\'';
  }
  return text;
}

}  // namespace vantelor
