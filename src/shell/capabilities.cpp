#include "shell/capabilities.h"

#include <map>

namespace vantelor {
namespace {

struct Facility {
  const char* name;
  std::vector<const char*> shared;     // all windows and the pickers
  std::vector<const char*> all_only;   // "*" only
};

const std::vector<Facility>& facilities() {
  static const std::vector<Facility> table = {
      {"app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "morva_version", "version"}, {}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}, {}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}, {}},
      {"menu",
       {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
        "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
        "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
        "text"},
       {}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}, {}},
      {"resources", {"close"}, {}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
       {}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"},
       {"create_webview", "create_webview_window"}},
      {"window",
       {"available_monitors", "close", "current_monitor", "cursor_position", "get_all_windows", "hide",
        "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated",
        "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
        "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size",
        "primary_monitor", "scale_factor", "set_focus", "show", "theme", "title"},
       {"create", "destroy", "maximize", "minimize", "set_title", "start_dragging", "toggle_maximize", "unminimize"}},
      {"dialog", {}, {"ask", "confirm", "message", "open", "save"}},
      {"opener", {}, {"open_path", "open_url", "reveal_item_in_dir"}},
      {"process", {}, {"restart"}},
      {"updater", {}, {"check", "download", "download_and_install", "install"}},
      {"wimbrel", {}, {"show_snap_overlay"}},
  };
  return table;
}

// Operation key -> the label patterns of its grants.
const std::map<std::string, std::vector<std::string>>& grants() {
  static const auto table = [] {
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& f : facilities()) {
      for (const char* op : f.shared) out[std::string("plugin:") + f.name + "|" + op] = {"*", "window-picker-*"};
      for (const char* op : f.all_only) out[std::string("plugin:") + f.name + "|" + op] = {"*"};
    }
    return out;
  }();
  return table;
}

bool match_from(const std::string& p, std::size_t pi, const std::string& s, std::size_t si) {
  while (pi < p.size()) {
    if (p[pi] == '*') {
      for (std::size_t k = si; k <= s.size(); ++k) {
        if (match_from(p, pi + 1, s, k)) return true;
      }
      return false;
    }
    if (si >= s.size() || p[pi] != s[si]) return false;
    ++pi;
    ++si;
  }
  return si == s.size();
}

}  // namespace

bool label_matches(const std::string& pattern, const std::string& label) { return match_from(pattern, 0, label, 0); }

const std::vector<std::string>& granted_operations() {
  static const auto keys = [] {
    std::vector<std::string> out;
    for (const auto& [key, _] : grants()) out.push_back(key);
    return out;
  }();
  return keys;
}

bool operation_allowed(const std::string& key, const std::string& label) {
  auto it = grants().find(key);
  if (it == grants().end()) return false;
  for (const auto& pattern : it->second) {
    if (label_matches(pattern, label)) return true;
  }
  return false;
}

bool opener_url_allowed(const std::string& url) {
  for (const char* pattern : {"mailto:*", "tel:*", "http://*", "https://*"}) {
    if (label_matches(pattern, url)) return true;
  }
  return false;
}

}  // namespace vantelor
