#pragma once
// The process's export sessions by id. The registry's lock is held only to take a
// session in or out, never across FFmpeg work, so one stalled export blocks
// neither the windows nor another session.
#include "base/outcome.h"
#include "export/chunk_session.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantelor {

constexpr std::size_t kMaxChunkSessions = 10;
constexpr const char* kDefaultSessionKey = "default";

using SessionPtr = std::shared_ptr<ChunkExportSession>;

class ChunkExportRegistry {
 public:
  // Registers the session under its id. It fails at the limit (also for an id
  // already registered), and for an id that is registered: replacing a live session
  // would throw away the export it is running.
  Status admit(const SessionPtr& session);
  SessionPtr find(const std::string& key);
  SessionPtr take(const std::string& key);
  // Removes the entry only while it is still this session (once cancelled, its id
  // may already belong to a new one).
  void remove(const SessionPtr& session);
  std::vector<SessionPtr> take_if(const std::function<bool(const ChunkExportSession&)>& pick);
  std::size_t size();

 private:
  std::mutex mutex_;
  std::map<std::string, SessionPtr> sessions_;  // guarded by mutex_
};

ChunkExportRegistry& chunk_export_registry();

inline std::string session_key(const std::optional<std::string>& id) { return id ? *id : kDefaultSessionKey; }

}  // namespace vantelor
