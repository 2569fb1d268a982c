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

void EventHub::notify_observers(const std::string& event, const Json& payload) {
  std::vector<std::function<void(const std::string&, const Json&)>> observers;
  {
    std::lock_guard lock(mutex_);
    observers = observers_;
  }
  for (auto& o : observers) o(event, payload);
}

void EventHub::emit(const std::string& event, const Json& payload) {
  const std::string text = Json{{"event", event}, {"payload", payload}}.dump();
  for (auto& sink : snapshot(nullptr)) sink->send_text(text);
  notify_observers(event, payload);
}

void EventHub::emit_to(const std::string& label, const std::string& event, const Json& payload) {
  const std::string text = Json{{"event", event}, {"payload", payload}}.dump();
  for (auto& sink : snapshot(&label)) sink->send_text(text);
  notify_observers(event, payload);
}

void EventHub::emit_keeping_for(const std::string& label, const std::string& event, const Json& payload) {
  // Kept before the sockets are listed: a socket joining in between gets it from
  // join, at worst twice, never not at all.
  {
    std::lock_guard lock(mutex_);
    kept_[label][event] = Json{{"event", event}, {"payload", payload}}.dump();
  }
  emit(event, payload);
}

void EventHub::forget_window(const std::string& label) {
  std::lock_guard lock(mutex_);
  kept_.erase(label);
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
  std::vector<std::string> kept;
  {
    std::lock_guard lock(mutex_);
    sinks_[sink.get()] = sink;
    if (auto it = kept_.find(sink->window_label()); it != kept_.end()) {
      for (const auto& [event, text] : it->second) kept.push_back(text);
    }
  }
  for (auto& text : kept) sink->send_text(std::move(text));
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
