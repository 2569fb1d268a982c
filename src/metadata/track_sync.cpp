#include "metadata/track_sync.h"

#include "base/atomic_file.h"
#include "base/json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <set>

namespace vantelor {
namespace {

using OJson = nlohmann::ordered_json;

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

template <class T>
struct Unwrapped {
  using type = T;
};
template <class T>
struct Unwrapped<std::optional<T>> {
  using type = T;
};

constexpr std::size_t kFieldCount = 9;

// Every required field is looked for before any value is read, so a file that
// lacks one says so whatever else is wrong with it.
TrackSyncMetadata from_members(const OJson* const (&m)[kFieldCount]) {
  std::size_t i = 0;
  RecordTraits<TrackSyncMetadata>::fields([&](const char* key, auto member) {
    using Field = std::remove_cvref_t<decltype(TrackSyncMetadata{}.*member)>;
    if constexpr (!IsOptional<Field>::value) {
      if (!m[i] || m[i]->is_null()) throw ReadError{std::string("missing field `") + key + "`"};
    }
    ++i;
  });
  TrackSyncMetadata s;
  i = 0;
  RecordTraits<TrackSyncMetadata>::fields([&](const char* key, auto member) {
    using Field = std::remove_cvref_t<decltype(s.*member)>;
    if constexpr (IsOptional<Field>::value) {
      s.*member = optional_member<typename Unwrapped<Field>::type>(m[i], key);
    } else {
      s.*member = integer_member<Field>(*m[i], key);
    }
    ++i;
  });
  return s;
}

}  // namespace

std::string track_sync_to_json(const TrackSyncMetadata& s) {
  // Absent values are written as null: every key is always there.
  return to_json_value(s).dump(2);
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
    const OJson* m[kFieldCount] = {};
    if (doc.is_object()) {
      std::size_t i = 0;
      RecordTraits<TrackSyncMetadata>::fields([&](const char* key, auto) {
        auto it = doc.find(key);
        if (it != doc.end()) m[i] = &*it;
        ++i;
      });
    } else if (doc.is_array()) {
      if (doc.size() != kFieldCount) {
        return fail("invalid length " + std::to_string(doc.size()) + ", expected struct TrackSyncMetadata with 9 elements");
      }
      for (std::size_t i = 0; i < kFieldCount; ++i) m[i] = &doc[i];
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
