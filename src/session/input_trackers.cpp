#include "session/input_trackers.h"

#include "utils/logger.h"

namespace vantelor {

namespace {

class NoInputTrackers final : public InputTrackers {
 public:
  std::optional<std::string> start_cursor(const CursorGeometry&, const std::string&,
                                          std::optional<std::chrono::steady_clock::time_point>) override {
    return std::nullopt;
  }
  std::optional<std::string> start_keyboard() override { return std::nullopt; }
  void stop_and_write_metadata(const std::filesystem::path&) override {}
  void stop_discarding(std::string_view) override {}
};

}  // namespace

std::unique_ptr<InputTrackers> make_input_trackers(App&) { return std::make_unique<NoInputTrackers>(); }

}  // namespace vantelor
