#include "export/session_registry.h"

namespace vantelor {

Status ChunkExportRegistry::admit(const SessionPtr& session) {
  std::lock_guard lock(mutex_);
  if (sessions_.size() >= kMaxChunkSessions) {
    return fail("Maximum number of concurrent sessions (" + std::to_string(kMaxChunkSessions) + ") reached");
  }
  if (sessions_.count(session->id) > 0) return fail("Chunk export session already exists: " + session->id);
  sessions_.emplace(session->id, session);
  return done();
}

SessionPtr ChunkExportRegistry::find(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(key);
  return it == sessions_.end() ? nullptr : it->second;
}

SessionPtr ChunkExportRegistry::take(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(key);
  if (it == sessions_.end()) return nullptr;
  SessionPtr out = std::move(it->second);
  sessions_.erase(it);
  return out;
}

void ChunkExportRegistry::remove(const SessionPtr& session) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(session->id);
  if (it != sessions_.end() && it->second == session) sessions_.erase(it);
}

std::vector<SessionPtr> ChunkExportRegistry::take_if(const std::function<bool(const ChunkExportSession&)>& pick) {
  std::lock_guard lock(mutex_);
  std::vector<SessionPtr> out;
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    if (pick(*it->second)) {
      out.push_back(std::move(it->second));
      it = sessions_.erase(it);
    } else {
      ++it;
    }
  }
  return out;
}

std::size_t ChunkExportRegistry::size() {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

ChunkExportRegistry& chunk_export_registry() {
  static ChunkExportRegistry registry;
  return registry;
}

}  // namespace vantelor
