#pragma once
// Core -> page events and page -> core emits over the /events WebSocket. Sends
// happen outside the hub's lock: the session list is copied, then each is sent to.
#include "base/emit_event.h"
#include "base/json.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantelor {

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual const std::string& window_label() const = 0;
  virtual void send_text(std::string text) = 0;  // thread-safe; queues
};

class EventHub {
 public:
  using Listener = std::function<void(const Json& payload, const std::string& from_label)>;

  // To every page.
  void emit(const std::string& event, const Json& payload);
  // emit, as a function a lower layer can be handed.
  EmitEvent emitter() {
    return [this](const std::string& event, const Json& payload) { emit(event, payload); };
  }
  // To the pages of one window.
  void emit_to(const std::string& label, const std::string& event, const Json& payload);
  // To every page now, as emit, and again to each page of one window that
  // connects later: a request meant for a window whose page is still loading,
  // and has not yet opened its socket, would otherwise be lost. The latest
  // payload of each such event is kept for the window until forget_window.
  void emit_keeping_for(const std::string& label, const std::string& event, const Json& payload);
  // A window built anew starts from its address, not from requests to the old one.
  void forget_window(const std::string& label);
  // Page emits ("language-changed") reach the core's listeners, then every page.
  void listen(const std::string& event, Listener listener);
  void deliver_from_page(const std::string& event, const Json& payload, const std::string& from_label);

  void join(const std::shared_ptr<EventSink>& sink);
  void leave(const EventSink* sink);

  // Core-side observers of every emitted event (tests, the control surface).
  void observe(std::function<void(const std::string& event, const Json& payload)> observer);

 private:
  std::vector<std::shared_ptr<EventSink>> snapshot(const std::string* label);
  void notify_observers(const std::string& event, const Json& payload);

  std::mutex mutex_;
  // By address: a socket that closes leaves at once, however many are open.
  std::unordered_map<const EventSink*, std::weak_ptr<EventSink>> sinks_;  // guarded by mutex_
  std::multimap<std::string, Listener> listeners_;        // guarded by mutex_
  // Window label -> event -> the message last sent with emit_kept_to.
  std::map<std::string, std::map<std::string, std::string>> kept_;  // guarded by mutex_
  std::vector<std::function<void(const std::string&, const Json&)>> observers_;  // guarded by mutex_
};

}  // namespace vantelor
