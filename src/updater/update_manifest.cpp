#include "updater/update_manifest.h"

#include <regex>

namespace vantelor {
namespace {

Outcome<std::optional<std::string>> optional_text(const Json& m, const char* key) {
  const auto it = m.find(key);
  if (it == m.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return fail(std::string("invalid value for `") + key + "`: " + it->dump());
  return std::optional<std::string>(it->get<std::string>());
}

std::optional<std::string> text_member(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

bool is_rfc3339_date_time(std::string_view text) {
  static const std::regex form(R"(^(\d{4})-(\d{2})-(\d{2})[Tt ](\d{2}):(\d{2}):(\d{2})(\.\d+)?([Zz]|[+-](\d{2}):(\d{2}))$)");
  std::cmatch m;
  if (!std::regex_match(text.begin(), text.end(), m, form)) return false;
  auto n = [&m](int i) { return std::stoi(m[i].str()); };
  const int year = n(1), month = n(2), day = n(3);
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return false;
  if (n(4) > 23 || n(5) > 59 || n(6) > 60) return false;
  if (m[9].matched && (n(9) > 23 || n(10) > 59)) return false;
  return true;
}

Outcome<UpdateManifest> parse_update_manifest(std::string_view body) {
  UpdateManifest out;
  try {
    out.raw = Json::parse(body);
  } catch (const Json::parse_error& e) {
    return fail(std::string("the updater response is not valid JSON: ") + e.what());
  }
  if (!out.raw.is_object()) return fail("the updater response is not a JSON object");
  const auto version = text_member(out.raw, "version");
  if (!version) return fail("the `version` field was not set on the updater response");
  const auto parsed = parse_semver(*version);
  if (!parsed) return fail("invalid value for `version`: " + *version);
  out.version = *parsed;
  out.version_text = *version;
  auto notes = optional_text(out.raw, "notes");
  if (!notes) return fail(notes.error());
  out.notes = *notes;
  auto date = optional_text(out.raw, "pub_date");
  if (!date) return fail(date.error());
  if (*date && !is_rfc3339_date_time(**date)) return fail("invalid value for `pub_date`: " + **date);
  out.pub_date = *date;
  return out;
}

Outcome<PlatformRelease> platform_release(const Json& manifest, const std::string& platform_key) {
  const Json* entry = &manifest;
  if (const auto platforms = manifest.find("platforms"); platforms != manifest.end() && !platforms->is_null()) {
    const auto it = platforms->is_object() ? platforms->find(platform_key) : platforms->end();
    if (!platforms->is_object() || it == platforms->end() || !it->is_object()) {
      return fail("the platform `" + platform_key + "` was not found in the response `platforms` object");
    }
    entry = &*it;
  }
  PlatformRelease release;
  const auto url = text_member(*entry, "url");
  if (!url) return fail("the `url` field was not set on the updater response");
  const auto signature = text_member(*entry, "signature");
  if (!signature) return fail("the `signature` field was not set on the updater response");
  release.url = *url;
  release.signature = *signature;
  return release;
}

}  // namespace vantelor
