#include "export/export_records.h"

#include "base/number_text.h"
#include "base/text_escape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace vantelor {
namespace {

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

// The value a field takes when it is not given.
template <class Field>
void set_default(Field& field) {
  field = Field{};
}

DecodeFailure length_failure(std::size_t found, const char* name, std::size_t count) {
  return {"invalid length " + std::to_string(found) + ", expected struct " + name + " with " +
          std::to_string(count) + " elements"};
}

// "timelineStart" as the logs name it: "timeline_start".
std::string debug_name(const char* key) {
  std::string out;
  for (const char* c = key; *c; ++c) {
    if (*c >= 'A' && *c <= 'Z') {
      out += '_';
      out += static_cast<char>(*c - 'A' + 'a');
    } else {
      out += *c;
    }
  }
  return out;
}

// A speed of 0, a negative one or a non-finite one can't be played.
void check_speed(double speed) {
  if (!(speed > 0) || !std::isfinite(speed)) throw invalid_value(Json(speed), "a speed above 0");
}

template <class T>
void check_record(const T&) {}
void check_record(const ExportSpeedRegion& r) { check_speed(r.speed); }
void check_record(const SegmentMapping& m) { check_speed(m.speed); }

template <class T>
T decode_object(const DecodeInput& in) {
  using Traits = RecordTraits<T>;
  T out{};
  std::vector<bool> seen(field_count<T>());
  // The parsed object keeps keys in arrival order; failures must follow byte order.
  std::vector<std::string_view> keys;
  keys.reserve(in.value.size());
  for (auto it = in.value.begin(); it != in.value.end(); ++it) keys.emplace_back(it.key());
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  for (std::string_view key : keys) {
    const Json& value = in.value.find(std::string(key)).value();
    std::size_t index = 0;
    Traits::fields([&](const char* field_key, auto member, auto...) {
      using Field = std::remove_reference_t<decltype(out.*member)>;
      if (key == field_key) {
        out.*member = Decoder<Field>::decode({value, in.buffers});
        seen[index] = true;
      }
      ++index;
    });
  }
  std::size_t index = 0;
  Traits::fields([&](const char* field_key, auto member, auto... options) {
    using Field = std::remove_reference_t<decltype(out.*member)>;
    if (!seen[index++]) {
      if (!may_be_missing<Field>(options...)) throw DecodeFailure{std::string("missing field `") + field_key + "`"};
      set_default(out.*member);
    }
  });
  return out;
}

template <class T>
T decode_array(const DecodeInput& in) {
  using Traits = RecordTraits<T>;
  const std::size_t size = in.value.size();
  const std::size_t count = field_count<T>();
  if (size > count) throw length_failure(size, Traits::name, count);
  T out{};
  std::size_t index = 0;
  Traits::fields([&](const char*, auto member, auto... options) {
    using Field = std::remove_reference_t<decltype(out.*member)>;
    if (index < size) {
      out.*member = Decoder<Field>::decode({in.value[index], in.buffers});
    } else if (defaulted_when_missing(options...)) {
      set_default(out.*member);
    } else {
      throw length_failure(size, Traits::name, count);
    }
    ++index;
  });
  return out;
}

// ---- debug text ----------------------------------------------------------------

void append_debug(std::string& out, const std::string& text) {
  out += '"';
  out += escape_control_text(text, true);
  out += '"';
}
void append_debug(std::string& out, double v) { out += debug_number(v); }
void append_debug(std::string& out, bool v) { out += v ? "true" : "false"; }

template <ExportRecord T>
void append_debug(std::string& out, const T& record);

template <class T>
void append_debug(std::string& out, const std::optional<T>& v) {
  if (!v) {
    out += "None";
    return;
  }
  out += "Some(";
  append_debug(out, *v);
  out += ")";
}

template <class T>
void append_debug(std::string& out, const std::vector<T>& list) {
  out += "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ", ";
    append_debug(out, list[i]);
  }
  out += "]";
}

template <ExportRecord T>
void append_debug(std::string& out, const T& record) {
  out += RecordTraits<T>::name;
  out += " { ";
  bool first = true;
  RecordTraits<T>::fields([&](const char* key, auto member, auto...) {
    if (!first) out += ", ";
    first = false;
    out += debug_name(key);
    out += ": ";
    append_debug(out, record.*member);
  });
  out += " }";
}

template <ExportRecord T>
std::string debug_of(const T& record) {
  std::string out;
  append_debug(out, record);
  return out;
}

}  // namespace

template <ExportRecord T>
T decode_export_record(const DecodeInput& in) {
  T out{};
  if (in.value.is_object()) {
    out = decode_object<T>(in);
  } else if (in.value.is_array()) {
    out = decode_array<T>(in);
  } else {
    throw invalid_type(in.value, Decoder<T>::expected());
  }
  check_record(out);
  return out;
}

template TrimRegion decode_export_record<TrimRegion>(const DecodeInput&);
template ExportSpeedRegion decode_export_record<ExportSpeedRegion>(const DecodeInput&);
template VolumeSegment decode_export_record<VolumeSegment>(const DecodeInput&);
template SegmentMapping decode_export_record<SegmentMapping>(const DecodeInput&);
template BackgroundMusicConfig decode_export_record<BackgroundMusicConfig>(const DecodeInput&);
template OutroBgmConfig decode_export_record<OutroBgmConfig>(const DecodeInput&);
template ClickSoundConfig decode_export_record<ClickSoundConfig>(const DecodeInput&);
template AudioEditOptions decode_export_record<AudioEditOptions>(const DecodeInput&);
template AudioMuxConfig decode_export_record<AudioMuxConfig>(const DecodeInput&);
template ChunkExportSettings decode_export_record<ChunkExportSettings>(const DecodeInput&);

std::string debug_text(const AudioEditOptions& v) { return debug_of(v); }
std::string debug_text(const TrimRegion& v) { return debug_of(v); }
std::string debug_text(const ExportSpeedRegion& v) { return debug_of(v); }
std::string debug_text(const VolumeSegment& v) { return debug_of(v); }
std::string debug_text(const SegmentMapping& v) { return debug_of(v); }
std::string debug_text(const BackgroundMusicConfig& v) { return debug_of(v); }
std::string debug_text(const OutroBgmConfig& v) { return debug_of(v); }
std::string debug_text(const ClickSoundConfig& v) { return debug_of(v); }

}  // namespace vantelor
