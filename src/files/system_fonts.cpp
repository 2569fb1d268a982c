#include "files/system_fonts.h"

#include "base/logger.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace vantelor {
namespace {

struct ConfigFree {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetFree {
  void operator()(FcObjectSet* o) const { FcObjectSetDestroy(o); }
};
struct FontSetFree {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// Every outline face with its names; null when fontconfig cannot load.
std::unique_ptr<FcFontSet, FontSetFree> outline_faces() {
  std::unique_ptr<FcConfig, ConfigFree> config(FcInitLoadConfigAndFonts());
  if (!config) return nullptr;
  std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  std::unique_ptr<FcObjectSet, ObjectSetFree> objects(FcObjectSetBuild(FC_FULLNAME, FC_FAMILY, nullptr));
  return std::unique_ptr<FcFontSet, FontSetFree>(FcFontList(config.get(), pattern.get(), objects.get()));
}

// All values of one text property of a face (names come in several languages).
std::vector<std::string> strings_of(FcPattern* face, const char* object) {
  std::vector<std::string> out;
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(face, object, i, &value) == FcResultMatch; ++i) {
    out.emplace_back(reinterpret_cast<const char*>(value));
  }
  return out;
}

}  // namespace

std::vector<std::string> raw_font_names() {
  std::vector<std::string> names;
  auto faces = outline_faces();
  if (!faces) return names;
  for (int i = 0; i < faces->nfont; ++i) {
    auto full = strings_of(faces->fonts[i], FC_FULLNAME);
    if (!full.empty()) {
      names.push_back(std::move(full.front()));
    } else if (auto family = strings_of(faces->fonts[i], FC_FAMILY); !family.empty()) {
      names.push_back(std::move(family.front()));
    }
  }
  return names;
}

std::vector<SystemFont> get_system_fonts() {
  auto fonts = build_font_list(raw_font_names());
  LOG_INFO("Found {} system fonts", fonts.size());
  return fonts;
}

bool check_font_available(std::string_view font_name) {
  const std::string wanted = clean_font_name(font_name);
  if (wanted.empty()) return false;
  auto faces = outline_faces();
  if (!faces) return false;
  for (int i = 0; i < faces->nfont; ++i) {
    for (const char* object : {FC_FAMILY, FC_FULLNAME}) {
      for (const std::string& name : strings_of(faces->fonts[i], object)) {
        if (name == wanted) return true;
      }
    }
  }
  return false;
}

}  // namespace vantelor
