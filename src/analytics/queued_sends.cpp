#include "analytics/queued_sends.h"

#include <algorithm>

namespace vantelor {

bool QueuedSends::claim(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (!keys_.insert(key).second) return false;
  order_.push_back(key);
  while (order_.size() > remembered_) {
    keys_.erase(order_.front());
    order_.pop_front();
  }
  return true;
}

void QueuedSends::release(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (keys_.erase(key) == 0) return;
  order_.erase(std::find(order_.begin(), order_.end(), key));
}

}  // namespace vantelor
