#pragma once
// A channel a page hands to a command (its id): the command's messages reach that
// page's window, in order, as "channel-message" events {id, index, message}. The
// index lets the page tell when it has seen them all.
#include "app/event_hub.h"
#include "base/json.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace vantelor {

class PageChannel {
 public:
  PageChannel(EventHub& events, std::string window_label, std::uint64_t id)
      : events_(events), label_(std::move(window_label)), id_(id) {}

  void send(const Json& message) {
    events_.emit_to(label_, "channel-message", Json{{"id", id_}, {"index", next_++}, {"message", message}});
  }
  std::uint64_t sent() const { return next_; }

 private:
  EventHub& events_;
  std::string label_;
  std::uint64_t id_;
  std::atomic<std::uint64_t> next_{0};
};

}  // namespace vantelor
