#include "commands/commands.h"
#include "files/system_fonts.h"

namespace vantelor {

void register_font_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("get_system_fonts", K::Async, [](CommandCall&) {
    Json list = Json::array();
    for (const SystemFont& f : get_system_fonts()) list.push_back(Json{{"name", f.name}, {"family", f.family}});
    return CommandAnswer::ok(std::move(list));
  });
  t.add("check_font_available", K::Async, {argument<std::string>("fontName")},
        [](CommandCall& c) { return CommandAnswer::ok(Json(check_font_available(c.arg<std::string>("fontName")))); });
}

}  // namespace vantelor
