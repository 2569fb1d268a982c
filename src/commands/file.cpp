#include "app/app.h"
#include "app/app_state.h"
#include "config/app_paths.h"
#include "commands/commands.h"
#include "commands/file_access.h"
#include "files/file_operations.h"
#include "files/path_check.h"
#include "shell/dialog_grants.h"

#include <initializer_list>
#include <optional>
#include <string_view>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

std::string_view as_text(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}


// The system reads a path only up to its first NUL, so "notes.txt\0.json" would
// check one name and open another; refused as the export paths are.
std::optional<CommandAnswer> refuse_nul(std::initializer_list<std::string_view> paths) {
  for (std::string_view path : paths) {
    if (path.find('\0') != std::string_view::npos) return CommandAnswer::error("Path contains invalid characters");
  }
  return std::nullopt;
}

}  // namespace

FileAccess file_access(App& app) {
  FileAccess access{app.paths.allowed_root, app.state.recordings_root, nullptr, app.paths.resource_roots()};
  std::shared_ptr<ShellState> shell = app.shell;
  if (shell) {
    access.is_granted = [shell](const fs::path& canonical) { return dialog_granted(*shell, canonical); };
  }
  return access;
}

void register_file_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("read_file_bytes", K::Async, {argument<std::string>("path")}, [](CommandCall& c) {
    const auto path = c.arg<std::string>("path");
    if (auto refused = refuse_nul({path})) return *refused;
    auto data = open_file_bytes(path, c.app().paths.allowed_root);
    if (!data) return CommandAnswer::error(data.error());
    return CommandAnswer::bytes_from(std::move(data->file), data->size);
  });
  t.add("read_file_string", K::Async, {argument<std::string>("path")}, [](CommandCall& c) {
    const auto path = c.arg<std::string>("path");
    if (auto refused = refuse_nul({path})) return *refused;
    return CommandAnswer::from(read_file_string(path, c.app().paths.allowed_root));
  });
  t.add("read_text_file", K::Async, {argument<std::string>("path")}, [](CommandCall& c) {
    const auto path = c.arg<std::string>("path");
    if (auto refused = refuse_nul({path})) return *refused;
    return CommandAnswer::from(read_text_file(path, c.app().paths.allowed_root));
  });
  t.add("write_file", K::Async, {argument<std::string>("path"), argument<Bytes>("contents")}, [](CommandCall& c) {
    const auto path = c.arg<std::string>("path");
    if (auto refused = refuse_nul({path})) return *refused;
    const auto contents = c.arg<Bytes>("contents");
    return CommandAnswer::from(write_file(path, as_text(contents), file_access(c.app())));
  });
  t.add("write_file_chunk", K::Async,
        {argument<std::string>("path"), argument<Bytes>("contents"), argument<bool>("append")}, [](CommandCall& c) {
          const auto path = c.arg<std::string>("path");
          if (auto refused = refuse_nul({path})) return *refused;
          const auto contents = c.arg<Bytes>("contents");
          const auto append = c.arg<bool>("append");
          return CommandAnswer::from(write_file_chunk(path, as_text(contents), append, file_access(c.app())));
        });
  t.add("write_text_file", K::Async, {argument<std::string>("path"), argument<std::string>("content")},
        [](CommandCall& c) {
          const auto path = c.arg<std::string>("path");
          if (auto refused = refuse_nul({path})) return *refused;
          const auto content = c.arg<std::string>("content");
          return CommandAnswer::from(write_text_file(path, content, file_access(c.app())));
        });
  t.add("rename_file", K::Async, {argument<std::string>("from"), argument<std::string>("to")}, [](CommandCall& c) {
    const auto from = c.arg<std::string>("from");
    const auto to = c.arg<std::string>("to");
    if (auto refused = refuse_nul({from, to})) return *refused;
    return CommandAnswer::from(rename_file(from, to, file_access(c.app())));
  });
  t.add("get_file_size", K::Async, {argument<std::string>("path")}, [](CommandCall& c) {
    const auto path = c.arg<std::string>("path");
    if (auto refused = refuse_nul({path})) return *refused;
    auto size = get_file_size(path, file_access(c.app()));
    return CommandAnswer::from(size);
  });
}

}  // namespace vantelor
