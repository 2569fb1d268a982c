#pragma once
// One process per user session: the first launch listens on a Unix socket in
// $XDG_RUNTIME_DIR (else a private folder of the user in the temporary folder)
// named after the application's identifier; a later launch hands its arguments
// and working directory over that socket, to a listener of the same user only,
// and ends.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantelor {

struct SecondLaunch {
  std::vector<std::string> args;  // the first is the program's path
  std::string cwd;
};

class SingleInstance {
 public:
  using Handler = std::function<void(SecondLaunch)>;

  // The socket's path for the identifier "app.vantelor"; none (with a log line)
  // when the folder it would be in is not the user's alone.
  static std::optional<std::string> socket_path();

  // True when another process holds the socket and took `launch`: this one should end.
  static bool hand_over(const SecondLaunch& launch);

  // Listens; each second launch reaches the handler on the listener's thread.
  // Null (with a log line) when the socket cannot be bound.
  static std::unique_ptr<SingleInstance> listen(Handler handler);

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 private:
  SingleInstance(int fd, std::string path, Handler handler);
  void serve();

  int fd_;
  int wake_[2] = {-1, -1};  // closes the accept loop
  std::string path_;
  Handler handler_;  // listener thread only
  std::thread thread_;
};

}  // namespace vantelor
