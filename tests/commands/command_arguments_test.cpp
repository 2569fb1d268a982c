// Each command declares the arguments its body reads, and the front end's type map
// is generated from those declarations: a body that reads a key it does not declare,
// or declares a key it never reads, would give the pages a map that lies.
#include "commands/commands.h"
#include "commands/shell_operations.h"
#include "support/synthetic_app.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vantelor {
namespace {

CommandTable whole_table() {
  CommandTable table = build_command_table();
  register_shell_operations(table);
  register_test_control(table);
  return table;
}

// The keys a body reads, found by letting it through one more read each run and
// stopping it at the next: it never runs past its last declared read.
struct Walk {
  std::set<std::string> reads;
  std::string refusal;  // a read the declaration refused, or what the body threw
};

Walk walk_reads(const std::string& name, const CommandEntry& entry, App& app) {
  Walk walk;
  CommandRequest request;
  request.name = name;
  for (std::size_t through = 0; through < entry.arguments.keys.size(); ++through) {
    ArgumentProbe probe{through, {}};
    CommandCall call(request, app, entry.arguments, &probe);
    try {
      (void)entry.body(call);
    } catch (const ProbeStop&) {
    } catch (const ArgumentError& e) {
      walk.refusal = e.reason;
    } catch (const std::exception& e) {
      walk.refusal = e.what();
    }
    walk.reads.insert(probe.reads.begin(), probe.reads.end());
    if (!walk.refusal.empty() || probe.reads.size() <= through) break;  // refused, or the body returned
  }
  return walk;
}

TEST(CommandArguments, EveryBodyReadsExactlyTheKeysItsCommandDeclares) {
  test::SyntheticApp f;
  const CommandTable table = whole_table();
  std::size_t walked = 0;
  for (const std::string& name : table.names()) {
    const CommandEntry& entry = *table.find(name);
    if (entry.arguments.raw_body || entry.arguments.keys.empty()) continue;
    const Walk walk = walk_reads(name, entry, f.app);
    EXPECT_EQ(walk.refusal, "") << name;
    std::set<std::string> declared;
    for (const DeclaredArgument& one : entry.arguments.keys) declared.emplace(one.key);
    EXPECT_EQ(walk.reads, declared) << name << " reads other keys than it declares";
    EXPECT_EQ(declared.size(), entry.arguments.keys.size()) << name << " declares a key twice";
    ++walked;
  }
  EXPECT_GT(walked, 0u);
}

// Drift is refused where it happens, with the key and the command named.
TEST(CommandArguments, ARefusedReadNamesTheKeyAndTheCommand) {
  test::SyntheticApp f;
  CommandTable table;
  table.add("probe_me", CommandKind::Sync, {argument<std::string>("path"), argument<std::optional<bool>>("force")},
            [](CommandCall& call) {
              (void)call.arg<std::string>("path");
              (void)call.arg<std::optional<bool>>("force");
              return CommandAnswer::ok(call.arg<std::string>(call.arg<std::string>("path")));
            });
  table.add("misread", CommandKind::Sync, {argument<std::uint32_t>("count")},
            [](CommandCall& call) { return CommandAnswer::ok(call.arg<double>("count")); });
  struct Case {
    const char* command;
    const char* body;
    Json answer;
  };
  const Case cases[] = {
      {"probe_me", R"({"path":"path"})", Json("path")},
      {"probe_me", R"({"path":"other","other":"x"})",
       Json("invalid args `other` for command `probe_me`: command probe_me does not declare the key other")},
      {"probe_me", R"({})",
       Json("invalid args `path` for command `probe_me`: command probe_me missing required key path")},
      {"misread", R"({"count":3})",
       Json("invalid args `count` for command `misread`: command misread declares the key count as another type")},
  };
  for (const Case& c : cases) {
    CommandRequest request;
    request.name = c.command;
    request.body = Json::parse(c.body);
    EXPECT_EQ(run_command(*table.find(c.command), request, f.app).value, c.answer) << c.command << " " << c.body;
  }
}

}  // namespace
}  // namespace vantelor
