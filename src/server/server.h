#pragma once
// server/: the loopback transport of the window shell: pages, the asset protocol,
// /ipc/<command> and the /events socket.
// The loopback server that carries the window shell's transport: pages, the asset
// protocol, commands (POST /ipc/<name>) and events (/events WebSocket). Binds
// 127.0.0.1 only; every request must carry the per-launch token.
#include "base/outcome.h"
#include "server/http_types.h"

#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantelor {

class Dispatcher;
class EventHub;

struct ServerOptions {
  std::uint16_t port = 0;            // 0: the default port, else a free one
  std::uint16_t default_port = 47615;
  std::string token;                 // 64 hex digits
  std::size_t body_limit = 64u << 20;
  // Where the bare bootstrap address ("/?vantelor_token=…") lands; "/" when unset.
  std::function<std::string()> entry_page;
};

// VANTELOR_PORT and VANTELOR_TOKEN, else the default port and a fresh random token.
ServerOptions server_options_from_env();
std::string random_token();

struct ServerContext {
  Dispatcher& dispatcher;
  EventHub& events;
  PageRoutes& pages;
  std::string token;
  std::size_t body_limit;
  std::function<std::string()> entry_page;
  std::uint16_t port = 0;  // set once bound
};

class Server {
 public:
  Server(Dispatcher& dispatcher, EventHub& events, PageRoutes& pages, ServerOptions options);
  ~Server();

  // Binds and starts serving on its own threads; fails when it cannot bind.
  Status start();
  void stop();
  std::uint16_t port() const { return context_.port; }
  std::string origin() const;

 private:
  ServerOptions options_;
  ServerContext context_;
  std::vector<std::unique_ptr<boost::asio::io_context>> ios_;  // one per thread
  std::vector<std::thread> threads_;
  std::shared_ptr<void> listener_;
};

}  // namespace vantelor
