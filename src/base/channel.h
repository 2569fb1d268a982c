#pragma once
// A first-in-first-out channel between threads with one receiver. Releasing the
// last Sender closes it (the receiver sees "disconnected" once it has drained it);
// releasing the Receiver makes sends fail. Capacity 0 means unbounded.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace vantelor {

enum class RecvStatus { Value, Timeout, Disconnected };

template <class T>
struct RecvResult {
  RecvStatus status = RecvStatus::Timeout;
  std::optional<T> value;
};

namespace channel_detail {
template <class T>
struct State {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<T> items;  // guarded by mutex
  std::size_t capacity = 0;
  int senders = 0;          // guarded by mutex
  bool receiver_alive = true;  // guarded by mutex
};
}  // namespace channel_detail

template <class T>
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<channel_detail::State<T>> s) : state_(std::move(s)) {
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  Sender(const Sender& o) : Sender(o.state_) {}
  Sender(Sender&& o) noexcept : state_(std::move(o.state_)) {}
  Sender& operator=(Sender o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~Sender() { reset(); }

  void reset() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      --state_->senders;
    }
    state_->cv.notify_all();
    state_.reset();
  }
  explicit operator bool() const { return state_ != nullptr; }

  // Never waits: false when the receiver is gone or a bounded channel is full.
  bool try_send(T value) {
    if (!state_) return false;
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->receiver_alive) return false;
      if (state_->capacity && state_->items.size() >= state_->capacity) return false;
      state_->items.push_back(std::move(value));
    }
    state_->cv.notify_one();
    return true;
  }

 private:
  std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
class Receiver {
 public:
  Receiver() = default;
  explicit Receiver(std::shared_ptr<channel_detail::State<T>> s) : state_(std::move(s)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& o) noexcept {
    reset();
    state_ = std::move(o.state_);
    return *this;
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() { reset(); }

  // The state is let go only after its lock: when the senders are gone already,
  // letting go destroys the mutex, which must not be held then.
  void reset() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      state_->receiver_alive = false;
      state_->items.clear();
    }
    state_.reset();
  }
  explicit operator bool() const { return state_ != nullptr; }

  RecvResult<T> recv_for(std::chrono::steady_clock::duration limit) {
    if (!state_) return {RecvStatus::Disconnected, std::nullopt};
    std::unique_lock lock(state_->mutex);
    state_->cv.wait_for(lock, limit, [this] { return !state_->items.empty() || state_->senders == 0; });
    if (!state_->items.empty()) {
      T v = std::move(state_->items.front());
      state_->items.pop_front();
      return {RecvStatus::Value, std::move(v)};
    }
    if (state_->senders == 0) return {RecvStatus::Disconnected, std::nullopt};
    return {RecvStatus::Timeout, std::nullopt};
  }

 private:
  std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity = 0) {
  auto state = std::make_shared<channel_detail::State<T>>();
  state->capacity = capacity;
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace vantelor
