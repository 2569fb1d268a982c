#include "commands/surface_tables.h"

#include "commands/answer_records.h"
#include "commands/commands.h"
#include "commands/records.h"
#include "commands/shell_operations.h"
#include "commands/system_info.h"
#include "export/export_records.h"
#include "ffmpeg/ffmpeg_path.h"
#include "session/recording_session.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vantelor {

// Named, as well as file-local: in a batched build this file shares its unit with others.
namespace surface_tables {
namespace {

template <class T, class Member>
using FieldOf = std::remove_cvref_t<decltype(std::declval<T&>().*std::declval<Member>())>;

Json field(std::string_view key, Json type, bool required) {
  return Json{{"key", std::string(key)}, {"type", std::move(type)}, {"required", required}};
}

// Absent is allowed exactly where the decoders allow it: a std::optional field, a
// field declared to default when missing; and where the encoder leaves a key out:
// an OptionalKey field.
template <class T>
Json table_of() {
  Json fields = Json::array();
  RecordTraits<T>::fields([&](const char* key, auto member, auto... options) {
    using Field = FieldOf<T, decltype(member)>;
    fields.push_back(field(key, surface_type<Field>(), !may_be_missing<Field>(options...)));
  });
  return Json{{"wire_name", RecordTraits<T>::name}, {"fields", std::move(fields)}};
}

// What a command reads: {"raw": true} for the raw body, else the keys it reads.
Json arguments_of(const CommandArguments& arguments) {
  if (arguments.raw_body) return Json{{"raw", true}, {"fields", Json::array()}};
  Json fields = Json::array();
  for (const DeclaredArgument& declared : arguments.keys) {
    fields.push_back(field(declared.key, declared.printed_type(), !declared.optional));
  }
  return Json{{"raw", false}, {"fields", std::move(fields)}};
}

}  // namespace
}  // namespace surface_tables

Json command_surface_tables() {
  using surface_tables::arguments_of;
  using surface_tables::table_of;
  CommandTable table = build_command_table();
  register_shell_operations(table);
  register_test_control(table);
  std::vector<std::string> names = table.names();
  std::sort(names.begin(), names.end());
  std::vector<std::string> refused = refused_shell_operations();
  std::sort(refused.begin(), refused.end());
  Json arguments = Json::object();
  for (const std::string& name : names) arguments[name] = arguments_of(table.find(name)->arguments);
  Json records = Json::object();
#define VANTELOR_TABLE(T) records[#T] = table_of<T>();
  VANTELOR_COMMAND_RECORDS(VANTELOR_TABLE)
#undef VANTELOR_TABLE
  return Json{
      {"commands", names}, {"refused", refused}, {"arguments", std::move(arguments)}, {"records", std::move(records)}};
}

int print_command_surface(int, char**) {
  const std::string text = command_surface_tables().dump(2) + "\n";
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}

}  // namespace vantelor
