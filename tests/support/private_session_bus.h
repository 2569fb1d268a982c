#pragma once
// A session bus of the test's own (a dbus-daemon it starts and ends), so a test
// of the desktop's bus services shares its bus with no other test.
#include "process/child_process.h"

#include <optional>
#include <string>

namespace vantelor::test {

class PrivateSessionBus {
 public:
  PrivateSessionBus();
  // Empty when the daemon did not start; error() then says why.
  const std::string& address() const { return address_; }
  const std::string& error() const { return error_; }

 private:
  std::optional<ChildProcess> daemon_;  // ended with the bus
  std::string address_;
  std::string error_;
};

}  // namespace vantelor::test
