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

// Every outline face with its names. The faces' strings live in the configuration's
// font cache, so the configuration is kept as long as the set.
struct OutlineFaces {
  std::unique_ptr<FcConfig, ConfigFree> config;
  std::unique_ptr<FcFontSet, FontSetFree> set;
  int size() const { return set ? set->nfont : 0; }
  FcPattern* operator[](int i) const { return set->fonts[i]; }
};

OutlineFaces outline_faces() {
  OutlineFaces faces;
  faces.config.reset(FcInitLoadConfigAndFonts());
  if (!faces.config) return faces;
  std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  // The font system merges listed faces whose requested names are equal, and it
  // compares names without regard to case: "Sans" and "sans" would come back as
  // one face under either name, and the other could no longer be found. The file
  // and face index keep every face apart.
  std::unique_ptr<FcObjectSet, ObjectSetFree> objects(
      FcObjectSetBuild(FC_FULLNAME, FC_FAMILY, FC_FILE, FC_INDEX, nullptr));
  faces.set.reset(FcFontList(faces.config.get(), pattern.get(), objects.get()));
  return faces;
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
  const OutlineFaces faces = outline_faces();
  for (int i = 0; i < faces.size(); ++i) {
    auto full = strings_of(faces[i], FC_FULLNAME);
    if (!full.empty()) {
      names.push_back(std::move(full.front()));
    } else if (auto family = strings_of(faces[i], FC_FAMILY); !family.empty()) {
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
  const OutlineFaces faces = outline_faces();
  for (int i = 0; i < faces.size(); ++i) {
    for (const char* object : {FC_FAMILY, FC_FULLNAME}) {
      for (const std::string& name : strings_of(faces[i], object)) {
        if (name == wanted) return true;
      }
    }
  }
  return false;
}

}  // namespace vantelor
