#pragma once
#include "server/http_types.h"

#include <boost/asio/ip/tcp.hpp>

namespace vantelor {

class EventHub;

// Upgrades the request to the /events WebSocket of one page ("?label=<window>").
void start_events_session(boost::asio::ip::tcp::socket socket, HttpRequest req, EventHub& hub);

}  // namespace vantelor
