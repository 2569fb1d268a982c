#include "base/report_text.h"

namespace vantelor {
namespace {

// Characters that end a path-like word: white space, quotes and brackets.
bool ends_word(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\'' || c == '"' || c == '`' || c == '(' ||
         c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == ',' || c == ';';
}

bool looks_like_path(std::string_view word) {
  if (word.find('/') != std::string_view::npos || word.find('\\') != std::string_view::npos) return true;
  for (std::size_t i = 0; i + 2 < word.size(); ++i) {
    if (word[i] != '%') continue;
    const char a = word[i + 1], b = word[i + 2];
    if ((a == '2' && (b == 'f' || b == 'F')) || (a == '5' && (b == 'c' || b == 'C'))) return true;
  }
  return false;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string reportable_text(std::string_view message) {
  const std::size_t cut = message.find(": ");
  const std::string_view kind = trimmed(cut != std::string_view::npos && cut > 0 ? message.substr(0, cut) : message);
  std::string out;
  std::size_t at = 0;
  while (at < kind.size()) {
    if (ends_word(kind[at])) {
      out += kind[at++];
      continue;
    }
    std::size_t end = at;
    while (end < kind.size() && !ends_word(kind[end])) ++end;
    const std::string_view word = kind.substr(at, end - at);
    out += looks_like_path(word) ? std::string_view("<path>") : word;
    at = end;
  }
  return out;
}

std::string file_name_only(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace vantelor
