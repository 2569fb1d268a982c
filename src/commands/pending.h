#pragma once
// A command whose subsystem is not built yet: its arguments are decoded exactly as
// the finished command will decode them (so rejections are already right), then it
// answers that it is not available.
#include "commands/command.h"

#include <array>

namespace vantelor {

template <class... Ts>
void add_pending(CommandTable& table, const char* name, CommandKind kind,
                 std::array<const char*, sizeof...(Ts)> keys = {}) {
  CommandArguments declared;
  std::size_t at = 0;
  (declared.keys.push_back(argument<Ts>(keys[at++])), ...);
  (void)at;
  table.add(name, kind, std::move(declared), [name, keys](CommandCall& call) {
    std::size_t i = 0;
    (static_cast<void>(call.arg<Ts>(keys[i++])), ...);
    (void)i;
    (void)call;
    return not_available(name);
  });
}

}  // namespace vantelor
