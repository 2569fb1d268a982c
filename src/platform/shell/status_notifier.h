#pragma once
// The tray where the desktop has one: a StatusNotifierItem on the session bus,
// registered with the desktop's StatusNotifierWatcher, its menu served over
// com.canonical.dbusmenu. The item owns its bus connection and the thread that
// serves it; its events are called on that thread.
//
// Whether a tray host shows the item is part of its state: without a session bus,
// without a watcher on it, or once the watcher has gone, nothing on the screen leads
// back into the application, and `missing` says why.
#include "base/unique_fd.h"
#include "platform/shell/shell_backend.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantelor {

class StatusNotifierTray {
 public:
  struct Events {
    std::function<void()> activate;  // the host's primary action on the icon
    std::function<void(const std::string& item_id)> menu_item;
    // A host started or stopped showing the item: nothing when one shows it, else why not.
    std::function<void(std::optional<std::string> missing)> host_changed;
  };

  // Starts serving and returns once the first registration has been answered (or
  // has failed), so `missing` is known from then on.
  StatusNotifierTray(const TrayOptions& options, Events events);
  ~StatusNotifierTray();
  StatusNotifierTray(const StatusNotifierTray&) = delete;
  StatusNotifierTray& operator=(const StatusNotifierTray&) = delete;

  // A new menu, as a whole; hosts are told its layout changed.
  void set_menu(std::vector<TrayMenuItem> menu);
  // Why no tray host shows the item; nothing while one does.
  std::optional<std::string> missing() const;

 private:
  class Service;
  void serve();
  void wake();
  // Records whether a host shows the item, and tells the events when that changed.
  void decide(std::optional<std::string> missing);

  Events events_;
  mutable std::mutex mutex_;
  std::condition_variable decided_cv_;
  bool decided_ = false;                 // guarded by mutex_
  std::optional<std::string> missing_;   // guarded by mutex_
  std::vector<TrayMenuItem> menu_;       // guarded by mutex_
  bool menu_changed_ = false;            // guarded by mutex_
  bool stopping_ = false;                // guarded by mutex_
  const TrayOptions options_;
  UniqueFd wake_fd_;  // an eventfd that ends the serving thread's wait
  std::thread thread_;

  friend class Service;
};

}  // namespace vantelor
