#pragma once
// Queued events reach the core from every page that flushes the shared offline
// queue. Each page sees that queue through its own copy of local storage, and a
// copy can lag behind another page's write by a moment, so two pages can both
// hold an entry as unsent. The core is where all their sends meet: it sends each
// queued entry once.
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>

namespace vantelor {

class QueuedSends {
 public:
  explicit QueuedSends(std::size_t remembered = 1024) : remembered_(remembered) {}

  // True for the first claim of an entry; false while it is being sent or once
  // it was sent. The oldest entries are forgotten past the limit.
  bool claim(const std::string& key);
  // The send failed: a later flush may send the entry again.
  void release(const std::string& key);

 private:
  const std::size_t remembered_;
  std::mutex mutex_;
  std::deque<std::string> order_;         // guarded by mutex_
  std::unordered_set<std::string> keys_;  // guarded by mutex_
};

}  // namespace vantelor
