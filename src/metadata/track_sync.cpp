#include "metadata/track_sync.h"

#include "base/atomic_file.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <set>

namespace vantelor {
namespace {

using OJson = nlohmann::ordered_json;

template <class T>
std::string number_or_null(const std::optional<T>& v) {
  return v ? std::to_string(*v) : "null";
}

struct ReadError {
  std::string text;
};

template <class T>
T integer_member(const OJson& value, const char* key) {
  if (!value.is_number_integer()) {
    throw ReadError{std::string("invalid type for `") + key + "`: expected an integer"};
  }
  if constexpr (std::is_unsigned_v<T>) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.get<std::int64_t>() < 0) throw ReadError{std::string("invalid value for `") + key + "`: expected u64"};
    return static_cast<T>(value.get<std::int64_t>());
  } else {
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
      throw ReadError{std::string("invalid value for `") + key + "`: expected i64"};
    }
    return value.get<std::int64_t>();
  }
}

template <class T>
std::optional<T> optional_member(const OJson* value, const char* key) {
  if (!value || value->is_null()) return std::nullopt;
  return integer_member<T>(*value, key);
}

constexpr const char* kKeys[9] = {"reference_timestamp_ms",   "screen_start_offset_ms",  "mic_start_offset_ms",
                                  "system_audio_start_offset_ms", "webcam_start_offset_ms", "screen_duration_ms",
                                  "mic_duration_ms",          "system_audio_duration_ms", "webcam_duration_ms"};

TrackSyncMetadata from_members(const OJson* m[9]) {
  TrackSyncMetadata s;
  if (!m[0] || m[0]->is_null()) throw ReadError{"missing field `reference_timestamp_ms`"};
  if (!m[1] || m[1]->is_null()) throw ReadError{"missing field `screen_start_offset_ms`"};
  s.reference_timestamp_ms = integer_member<std::uint64_t>(*m[0], kKeys[0]);
  s.screen_start_offset_ms = integer_member<std::int64_t>(*m[1], kKeys[1]);
  s.mic_start_offset_ms = optional_member<std::int64_t>(m[2], kKeys[2]);
  s.system_audio_start_offset_ms = optional_member<std::int64_t>(m[3], kKeys[3]);
  s.webcam_start_offset_ms = optional_member<std::int64_t>(m[4], kKeys[4]);
  s.screen_duration_ms = optional_member<std::uint64_t>(m[5], kKeys[5]);
  s.mic_duration_ms = optional_member<std::uint64_t>(m[6], kKeys[6]);
  s.system_audio_duration_ms = optional_member<std::uint64_t>(m[7], kKeys[7]);
  s.webcam_duration_ms = optional_member<std::uint64_t>(m[8], kKeys[8]);
  return s;
}

}  // namespace

std::string track_sync_to_json(const TrackSyncMetadata& s) {
  const std::string values[9] = {std::to_string(s.reference_timestamp_ms), std::to_string(s.screen_start_offset_ms),
                                 number_or_null(s.mic_start_offset_ms),    number_or_null(s.system_audio_start_offset_ms),
                                 number_or_null(s.webcam_start_offset_ms), number_or_null(s.screen_duration_ms),
                                 number_or_null(s.mic_duration_ms),        number_or_null(s.system_audio_duration_ms),
                                 number_or_null(s.webcam_duration_ms)};
  std::string out = "{\n";
  for (int i = 0; i < 9; ++i) {
    out += "  \"";
    out += kKeys[i];
    out += "\": ";
    out += values[i];
    out += i < 8 ? ",\n" : "\n";
  }
  out += "}";
  return out;
}

Outcome<TrackSyncMetadata> track_sync_from_json(const std::string& text) {
  try {
    // Duplicate keys of the top-level object make the file unreadable.
    std::set<std::string> seen;
    bool duplicate = false;
    auto callback = [&](int depth, OJson::parse_event_t event, OJson& parsed) {
      if (event == OJson::parse_event_t::key && depth == 1) {
        if (!seen.insert(parsed.get<std::string>()).second) duplicate = true;
      }
      return true;
    };
    OJson doc = OJson::parse(text, callback, true, false);
    if (duplicate) return fail("duplicate field in track sync metadata");
    const OJson* m[9] = {};
    if (doc.is_object()) {
      for (int i = 0; i < 9; ++i) {
        auto it = doc.find(kKeys[i]);
        if (it != doc.end()) m[i] = &*it;
      }
    } else if (doc.is_array()) {
      if (doc.size() != 9) {
        return fail("invalid length " + std::to_string(doc.size()) + ", expected struct TrackSyncMetadata with 9 elements");
      }
      for (int i = 0; i < 9; ++i) m[i] = &doc[i];
    } else {
      return fail("invalid type: expected struct TrackSyncMetadata");
    }
    return from_members(m);
  } catch (const ReadError& e) {
    return fail(e.text);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

std::uint64_t duration_ms_from_seconds(double seconds) {
  const double ms = std::trunc(seconds * 1000.0);
  if (std::isnan(ms) || ms <= 0) return 0;
  if (ms >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(ms);
}

Status write_track_sync_file(const std::filesystem::path& path, const TrackSyncMetadata& sync) {
  // On a full disk the temporary file goes, and the file already in place stays whole.
  if (auto written = write_file_atomically(path, track_sync_to_json(sync)); !written) {
    return fail("Failed to write track sync file: " + written.error());
  }
  return done();
}

}  // namespace vantelor
