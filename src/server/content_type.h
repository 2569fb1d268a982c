#pragma once
// The content type of a served file: from its first bytes where they carry a
// signature (PNG, JPEG, WebP, MP3, MP4), else from the name's extension. SVG is
// always typed by its extension; an unknown type is application/octet-stream.
#include <string_view>

namespace vantelor {

// `head`: the file's first bytes (16 are enough); `name`: its key or path.
std::string_view content_type_for(std::string_view name, std::string_view head);

}  // namespace vantelor
