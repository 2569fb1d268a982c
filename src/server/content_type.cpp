#include "server/content_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace vantelor {
namespace {

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool is_mp3(std::string_view h) {
  if (starts_with(h, "ID3")) return true;
  if (h.size() < 2) return false;
  const auto b0 = static_cast<unsigned char>(h[0]);
  const auto b1 = static_cast<unsigned char>(h[1]);
  // MPEG audio frame sync; layer bits 00 are reserved (ADTS AAC uses them).
  return b0 == 0xFF && (b1 & 0xE0) == 0xE0 && ((b1 >> 1) & 3) != 0 && ((b1 >> 3) & 3) != 1;
}

std::string_view by_signature(std::string_view h) {
  if (starts_with(h, "\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts_with(h, "\xFF\xD8\xFF")) return "image/jpeg";
  if (h.size() >= 12 && starts_with(h, "RIFF") && h.substr(8, 4) == "WEBP") return "image/webp";
  if (h.size() >= 8 && h.substr(4, 4) == "ftyp") return "video/mp4";
  if (is_mp3(h)) return "audio/mpeg";
  return {};
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 35> kByExtension{{
    {"html", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"svg", "image/svg+xml"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"ico", "image/vnd.microsoft.icon"},
    {"mp4", "video/mp4"},
    {"rtf", "application/rtf"},
    {"txt", "text/plain"},
    {"bin", "application/octet-stream"},
    // Beyond the signatures: fonts, wasm (instantiateStreaming insists on its
    // type), manifests and the other media a page may load.
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"wasm", "application/wasm"},
    {"webmanifest", "application/manifest+json"},
    {"gif", "image/gif"},
    {"avif", "image/avif"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"webp", "image/webp"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"webm", "video/webm"},
    {"mkv", "video/x-matroska"},
    {"ogg", "audio/ogg"},
    {"map", "application/json"},
    {"xml", "application/xml"},
}};

std::string lower_extension(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string ext(base.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace

std::string_view content_type_for(std::string_view name, std::string_view head) {
  const std::string ext = lower_extension(name);
  if (ext != "svg") {
    if (auto sniffed = by_signature(head); !sniffed.empty()) return sniffed;
  }
  for (const auto& [e, type] : kByExtension) {
    if (e == ext) return type;
  }
  return "application/octet-stream";
}

}  // namespace vantelor
