#include "export/gif_cancel_registry.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace vantelor {
namespace {

struct GifCancelRegistry {
  std::mutex mutex;
  std::vector<std::pair<std::string, GifCancelFlag>> entries;  // guarded by mutex
};

GifCancelRegistry& registry() {
  static GifCancelRegistry instance;
  return instance;
}

}  // namespace

GifCancelFlag register_gif_cancel_flag(std::string_view window_label) {
  auto flag = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard lock(registry().mutex);
  registry().entries.emplace_back(std::string(window_label), flag);
  return flag;
}

void unregister_gif_cancel_flag(const GifCancelFlag& flag) {
  std::lock_guard lock(registry().mutex);
  auto& entries = registry().entries;
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const auto& e) { return e.second == flag; }),
                entries.end());
}

std::size_t raise_gif_cancel_flags(std::string_view window_label) {
  std::lock_guard lock(registry().mutex);
  std::size_t raised = 0;
  for (auto& [label, flag] : registry().entries) {
    if (label == window_label) {
      flag->store(true);
      ++raised;
    }
  }
  return raised;
}

std::size_t raise_all_gif_cancel_flags() {
  std::lock_guard lock(registry().mutex);
  for (auto& entry : registry().entries) entry.second->store(true);
  return registry().entries.size();
}

}  // namespace vantelor
