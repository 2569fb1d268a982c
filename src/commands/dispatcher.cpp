#include "commands/dispatcher.h"

#include "app/app.h"

#include <boost/asio/post.hpp>

#include <memory>

namespace vantelor {

namespace {

// Gives the turn back however the command ended.
struct TurnRelease {
  std::mutex& mutex;
  std::condition_variable& turn_free;
  bool& running;
  ~TurnRelease() {
    {
      std::lock_guard lock(mutex);
      running = false;
    }
    turn_free.notify_one();
  }
};

}  // namespace

bool Dispatcher::invoke_handler(CommandRequest request, Responder respond) {
  const CommandEntry* entry = table_.find(request.name);
  if (!entry) return false;
  if (entry->kind == CommandKind::Sync) {
    bool now = false;
    {
      std::lock_guard lock(turn_mutex_);
      if (!running_ && waiting_ == 0) {
        running_ = true;
        now = true;
      } else {
        ++waiting_;
      }
    }
    if (now) {
      TurnRelease release{turn_mutex_, turn_free_, running_};
      respond(run_command(*entry, request, app_));
      return true;
    }
    auto shared = std::make_shared<CommandRequest>(std::move(request));
    boost::asio::post(app_.runtime.event_loop(), [this, entry, shared, respond = std::move(respond)] {
      run_synchronous_in_turn(*entry, *shared, respond);
    });
    return true;
  }
  auto shared = std::make_shared<CommandRequest>(std::move(request));
  auto job = [entry, shared, respond = std::move(respond), &app = app_] {
    respond(run_command(*entry, *shared, app));
  };
  if (entry->kind == CommandKind::Window) {
    boost::asio::post(app_.runtime.shell_queue(), std::move(job));
  } else {
    boost::asio::post(app_.runtime.async_pool(), std::move(job));
  }
  return true;
}

// The event loop is one thread, so the queued commands take their turns in the
// order they were queued; each waits only for one that runs at once to end.
void Dispatcher::run_synchronous_in_turn(const CommandEntry& entry, const CommandRequest& request,
                                         const Responder& respond) {
  {
    std::unique_lock lock(turn_mutex_);
    turn_free_.wait(lock, [&] { return !running_; });
    running_ = true;
    --waiting_;
  }
  TurnRelease release{turn_mutex_, turn_free_, running_};
  respond(run_command(entry, request, app_));
}

}  // namespace vantelor
