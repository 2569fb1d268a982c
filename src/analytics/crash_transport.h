#pragma once
// Sends crash envelopes from a thread of its own, so a report never makes its
// caller (the event loop, a command) wait on the network. At most a few reports
// wait; past that a burst of failures drops the newest rather than piling up.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace vantelor {

struct CrashDelivery {
  std::string url;
  std::string auth;
  std::string body;
};

class CrashTransport {
 public:
  CrashTransport();
  ~CrashTransport();  // gives up a request under way
  CrashTransport(const CrashTransport&) = delete;
  CrashTransport& operator=(const CrashTransport&) = delete;

  void enqueue(CrashDelivery delivery);
  // Sends on the caller's thread, for a process about to end.
  static bool send_now(const CrashDelivery& delivery, std::chrono::milliseconds timeout);

 private:
  void run();

  static constexpr std::size_t kMaxWaiting = 30;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<CrashDelivery> waiting_;  // guarded by mutex_
  std::atomic<bool> stopping_{false};
  std::thread worker_;
};

}  // namespace vantelor
