#include "app/event_hub.h"


namespace vantelor {

std::vector<std::shared_ptr<EventSink>> EventHub::snapshot(const std::string* label) {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<EventSink>> out;
  out.reserve(sinks_.size());
  for (auto it = sinks_.begin(); it != sinks_.end();) {
    auto s = it->second.lock();
    if (!s) {
      it = sinks_.erase(it);
      continue;
    }
    if (!label || s->window_label() == *label) out.push_back(std::move(s));
    ++it;
  }
  return out;
}

void EventHub::emit(const std::string& event, const Json& payload) {
  const std::string text = Json{{"event", event}, {"payload", payload}}.dump();
  for (auto& sink : snapshot(nullptr)) sink->send_text(text);
  std::vector<std::function<void(const std::string&, const Json&)>> observers;
  {
    std::lock_guard lock(mutex_);
    observers = observers_;
  }
  for (auto& o : observers) o(event, payload);
}

void EventHub::emit_to(const std::string& label, const std::string& event, const Json& payload) {
  const std::string text = Json{{"event", event}, {"payload", payload}}.dump();
  for (auto& sink : snapshot(&label)) sink->send_text(text);
  std::vector<std::function<void(const std::string&, const Json&)>> observers;
  {
    std::lock_guard lock(mutex_);
    observers = observers_;
  }
  for (auto& o : observers) o(event, payload);
}

void EventHub::listen(const std::string& event, Listener listener) {
  std::lock_guard lock(mutex_);
  listeners_.emplace(event, std::move(listener));
}

void EventHub::deliver_from_page(const std::string& event, const Json& payload, const std::string& from_label) {
  std::vector<Listener> matching;
  {
    std::lock_guard lock(mutex_);
    auto [b, e] = listeners_.equal_range(event);
    for (auto it = b; it != e; ++it) matching.push_back(it->second);
  }
  for (auto& l : matching) l(payload, from_label);
  emit(event, payload);
}

void EventHub::join(const std::shared_ptr<EventSink>& sink) {
  std::lock_guard lock(mutex_);
  sinks_[sink.get()] = sink;
}

void EventHub::leave(const EventSink* sink) {
  std::lock_guard lock(mutex_);
  sinks_.erase(sink);
}

void EventHub::observe(std::function<void(const std::string&, const Json&)> observer) {
  std::lock_guard lock(mutex_);
  observers_.push_back(std::move(observer));
}

}  // namespace vantelor
