#pragma once
// A private session bus (dbus-daemon of its own) and a stand-in for the desktop
// portal's file chooser on it: the real portal needs a desktop's backend, which
// these machines don't have. It takes OpenFile and SaveFile as the portal does,
// records what it was asked, and answers through the request's Response signal
// with a scripted choice (or keeps the request open until it is closed).
#include "platform/shell/dbus_connection.h"
#include "process/child_process.h"
#include "support/private_session_bus.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantelor::test {

struct PortalRequest {
  std::string method;  // "OpenFile" or "SaveFile"
  std::string parent_window;
  std::string title;
  std::map<std::string, std::string> strings;  // handle_token, current_name
  std::map<std::string, bool> flags;           // modal, multiple, directory
  std::string current_folder;                  // the bytes without their NUL
  std::vector<std::pair<std::string, std::vector<std::string>>> filters;
  std::string current_filter;
};

struct PortalAnswer {
  std::uint32_t response = 0;  // 0 chosen, 1 cancelled, 2 failed
  std::vector<std::string> uris;
};

class FakePortal {
 public:
  // with_chooser false: a portal without the file chooser interface.
  FakePortal(const std::string& bus_address, bool with_chooser = true);
  ~FakePortal();
  FakePortal(const FakePortal&) = delete;
  FakePortal& operator=(const FakePortal&) = delete;

  bool ready() const { return ready_; }
  // The answer to the next request; without one a request stays open.
  void answer_next(PortalAnswer answer);
  std::vector<PortalRequest> requests();
  // The request paths the client closed.
  std::vector<std::string> closed();

 private:
  void run(dbus::Connection bus);
  void handle(dbus::Connection& bus, DBusMessage* message);

  bool with_chooser_;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<PortalAnswer> answers_;     // guarded by mutex_
  std::vector<PortalRequest> requests_;   // guarded by mutex_
  std::vector<std::string> closed_;       // guarded by mutex_
  std::thread thread_;
};

}  // namespace vantelor::test
