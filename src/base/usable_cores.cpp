#include "base/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace vantelor {
namespace {

std::optional<unsigned> affinity_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return std::nullopt;
  const int count = CPU_COUNT(&set);
  if (count <= 0) return std::nullopt;
  return static_cast<unsigned>(count);
}

std::string first_line(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The tightest quota on the way from this process's cgroup up to the root.
std::optional<unsigned> quota_cores() {
  std::ifstream in("/proc/self/cgroup");
  std::string line;
  std::string path;
  while (std::getline(in, line)) {
    if (line.rfind("0::", 0) == 0) path = line.substr(3);
  }
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::optional<unsigned> tightest;
  for (std::filesystem::path at = std::filesystem::path("/sys/fs/cgroup") / path.substr(1);; at = at.parent_path()) {
    if (const auto cores = cores_of_cpu_max(first_line(at / "cpu.max"))) {
      tightest = std::min(tightest.value_or(*cores), *cores);
    }
    if (at == "/sys/fs/cgroup" || !at.has_parent_path() || at == at.parent_path()) break;
  }
  return tightest;
}

}  // namespace

std::optional<unsigned> cores_of_cpu_max(std::string_view line) {
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view quota_text = line.substr(0, space);
  std::string_view period_text = line.substr(space + 1);
  while (!period_text.empty() && (period_text.back() == '\n' || period_text.back() == ' ')) period_text.remove_suffix(1);
  unsigned long long quota = 0;
  unsigned long long period = 0;
  const auto q = std::from_chars(quota_text.data(), quota_text.data() + quota_text.size(), quota);
  const auto p = std::from_chars(period_text.data(), period_text.data() + period_text.size(), period);
  if (q.ec != std::errc{} || q.ptr != quota_text.data() + quota_text.size() || p.ec != std::errc{} ||
      p.ptr != period_text.data() + period_text.size() || quota == 0 || period == 0) {
    return std::nullopt;
  }
  return static_cast<unsigned>(std::max<unsigned long long>(1, (quota + period - 1) / period));
}

unsigned usable_cores() {
  unsigned cores = affinity_cores().value_or(std::max(1u, std::thread::hardware_concurrency()));
  if (const auto granted = quota_cores()) cores = std::min(cores, *granted);
  return std::max(1u, cores);
}

}  // namespace vantelor
