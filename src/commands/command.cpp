#include "commands/command.h"

#include "base/logger.h"

#include <algorithm>
#include <exception>

namespace vantelor {

void CommandCall::hold_to_declaration(std::string_view key, std::type_index type) const {
  if (!declared_) return;
  const DeclaredArgument* found = declared_->find(key);
  if (!found) {
    throw ArgumentError{std::string(key), "command " + request_.name + " does not declare the key " + std::string(key)};
  }
  if (found->type != type) {
    throw ArgumentError{std::string(key),
                        "command " + request_.name + " declares the key " + std::string(key) + " as another type"};
  }
}

const Json* CommandCall::json_body_for(std::string_view key, bool optional) const {
  if (const auto* raw = std::get_if<RawBody>(&request_.body)) {
    (void)raw;
    throw ArgumentError{std::string(key), "command " + request_.name + " expected a value for key " +
                                              std::string(key) + " but the IPC call used a bytes payload"};
  }
  const Json& body = std::get<Json>(request_.body);
  static const Json empty = Json::object();
  const Json& object = body.is_object() ? body : empty;  // a non-object body has no keys
  if (object.find(key) == object.end()) {
    if (optional) return nullptr;
    throw ArgumentError{std::string(key),
                        "command " + request_.name + " missing required key " + std::string(key)};
  }
  return &object;
}

void CommandTable::add(std::string name, CommandKind kind, CommandBody body) {
  add(std::move(name), kind, CommandArguments{}, std::move(body));
}

void CommandTable::add(std::string name, CommandKind kind, CommandArguments arguments, CommandBody body) {
  shortest_ = std::min(shortest_, name.size());
  longest_ = std::max(longest_, name.size());
  entries_.insert_or_assign(std::move(name), CommandEntry{kind, std::move(body), std::move(arguments)});
}

const CommandEntry* CommandTable::find(std::string_view name) const {
  // No registered name is shorter or longer: such a name is refused before hashing.
  if (name.size() < shortest_ || name.size() > longest_) return nullptr;
  auto it = entries_.find(std::string(name));
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : entries_) out.push_back(name);
  return out;
}

CommandAnswer not_available(std::string_view name) {
  return CommandAnswer::error("Command " + std::string(name) + " is not available yet in this build");
}

CommandAnswer run_command(const CommandEntry& entry, const CommandRequest& request, App& app) {
  CommandCall call(request, app, entry.arguments);
  try {
    return entry.body(call);
  } catch (const ArgumentError& e) {
    return CommandAnswer::error("invalid args `" + e.key + "` for command `" + request.name + "`: " + e.reason);
  } catch (const Json::exception& e) {
    return CommandAnswer::error(e.what());
  } catch (const std::exception& e) {
    LOG_ERROR("[IPC] Command {} failed unexpectedly: {}", request.name, e.what());
    return CommandAnswer::error(request.name + " failed: " + e.what());
  }
}

}  // namespace vantelor
