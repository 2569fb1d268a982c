#include "commands/answer_records.h"
#include "commands/commands.h"
#include "files/system_fonts.h"

namespace vantelor {

void register_font_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("get_system_fonts", K::Async, [](CommandCall&) { return CommandAnswer::ok(to_json_value(get_system_fonts())); });
  t.add("check_font_available", K::Async, {argument<std::string>("fontName")},
        [](CommandCall& c) { return CommandAnswer::ok(Json(check_font_available(c.arg<std::string>("fontName")))); });
}

}  // namespace vantelor
