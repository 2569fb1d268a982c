#pragma once
#include "server/http_types.h"

#include <boost/asio/ip/tcp.hpp>

#include <cstddef>
#include <optional>

namespace vantelor {

class EventHub;

// How many events sockets may be open at once under a descriptor limit: a quarter
// of it, so commands, files and child processes keep the rest.
std::size_t events_socket_limit(std::size_t descriptors);

// One open events socket counted against the bound; released with its session.
class EventsSocketSlot {
 public:
  // Nothing when as many are open as the process's descriptor limit allows now.
  static std::optional<EventsSocketSlot> take();
  EventsSocketSlot(EventsSocketSlot&& o) noexcept;
  EventsSocketSlot& operator=(EventsSocketSlot&&) = delete;
  ~EventsSocketSlot();

 private:
  EventsSocketSlot() = default;
  bool held_ = false;
};

// Upgrades the request to the /events WebSocket of one page ("?label=<window>").
void start_events_session(boost::asio::ip::tcp::socket socket, HttpRequest req, EventHub& hub, EventsSocketSlot slot);

}  // namespace vantelor
