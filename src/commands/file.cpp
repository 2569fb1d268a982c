#include "commands/commands.h"
#include "commands/pending.h"

namespace vantelor {

void register_file_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<std::string>(t, "read_file_bytes", K::Async, {"path"});
  add_pending<std::string>(t, "read_file_string", K::Async, {"path"});
  add_pending<std::string>(t, "read_text_file", K::Async, {"path"});
  add_pending<std::string, Bytes>(t, "write_file", K::Async, {"path", "contents"});
  add_pending<std::string, Bytes, bool>(t, "write_file_chunk", K::Async, {"path", "contents", "append"});
  add_pending<std::string, std::string>(t, "write_text_file", K::Async, {"path", "content"});
  add_pending<std::string, std::string>(t, "rename_file", K::Async, {"from", "to"});
  add_pending<std::string>(t, "get_file_size", K::Async, {"path"});
}

}  // namespace vantelor
