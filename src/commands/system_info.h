#pragma once
// The machine description of get_system_info and the display list of
// get_all_displays, computed from one monitor enumeration.
#include "base/decode.h"
#include "platform/system/system_backend.h"

#include <string>
#include <vector>

namespace vantelor {

struct SystemInfo {
  std::uint32_t cpu_cores = 0;
  std::uint32_t memory_gb = 0;
  std::string primary_resolution;
  std::string total_resolution;
  std::uint32_t screen_count = 0;
  double scale_factor = 1.0;
};
template <>
struct RecordTraits<SystemInfo> {
  static constexpr const char* name = "SystemInfo";
  template <class F>
  static void fields(F&& f) {
    f("cpu_cores", &SystemInfo::cpu_cores);
    f("memory_gb", &SystemInfo::memory_gb);
    f("primary_resolution", &SystemInfo::primary_resolution);
    f("total_resolution", &SystemInfo::total_resolution);
    f("screen_count", &SystemInfo::screen_count);
    f("scale_factor", &SystemInfo::scale_factor);
  }
};

struct DisplayInfo {
  std::uint32_t id = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool is_main = false;
  double scale_factor = 1.0;
};
template <>
struct RecordTraits<DisplayInfo> {
  static constexpr const char* name = "DisplayInfo";
  template <class F>
  static void fields(F&& f) {
    f("id", &DisplayInfo::id);
    f("x", &DisplayInfo::x);
    f("y", &DisplayInfo::y);
    f("width", &DisplayInfo::width);
    f("height", &DisplayInfo::height);
    f("is_main", &DisplayInfo::is_main);
    f("scale_factor", &DisplayInfo::scale_factor);
  }
};

// Bytes / 2^30, rounded half away from zero, clamped to u32.
std::uint32_t memory_gib_rounded(std::uint64_t bytes);
SystemInfo build_system_info(std::uint32_t cpu_cores, std::uint64_t memory_bytes,
                             const std::vector<MonitorInfo>& monitors);
std::vector<DisplayInfo> build_display_list(const std::vector<MonitorInfo>& monitors);

}  // namespace vantelor
