#pragma once
// The command surface: one table from names to bodies, filled at start-up by each
// feature's register function (commands/commands.h). A body decodes its arguments
// through CommandCall::arg, calls its subsystem, and answers once. Each command
// declares the arguments it reads (commands/command_arguments.h).
#include "base/decode.h"
#include "base/json_duplicates.h"
#include "base/outcome.h"
#include "base/unique_fd.h"
#include "commands/command_arguments.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

namespace vantelor {

struct App;

struct RawBody {
  std::string bytes;
};

struct CommandRequest {
  std::string name;
  std::variant<Json, RawBody> body = Json::object();
  OutOfBandBuffers buffers;                    // byte arguments sent out of band
  std::map<std::string, std::string> headers;  // names in lower case
  std::string window_label;                    // the calling window ("" when unknown)
  DuplicateFields duplicate_fields;            // per argument, a member its JSON gave twice
};

// What a command answers: a JSON value, a rejection value (a JSON string for every
// error but ImportError), or raw bytes (read_file_bytes), held in memory or sent
// from an open file.
struct CommandAnswer {
  enum class Kind { Ok, Rejected, Raw, JsonText, RawFile };
  Kind kind = Kind::Ok;
  Json value;
  std::string raw;
  std::shared_ptr<UniqueFd> file;  // RawFile: read from its current offset
  std::uint64_t file_size = 0;     // RawFile: the bytes to send

  static CommandAnswer ok(Json v = nullptr) { return {Kind::Ok, std::move(v), {}, nullptr, 0}; }
  static CommandAnswer error(std::string text) { return {Kind::Rejected, Json(std::move(text)), {}, nullptr, 0}; }
  static CommandAnswer error_value(Json v) { return {Kind::Rejected, std::move(v), {}, nullptr, 0}; }
  static CommandAnswer bytes(std::string data) { return {Kind::Raw, nullptr, std::move(data), nullptr, 0}; }
  static CommandAnswer bytes_from(UniqueFd file, std::uint64_t size) {
    return {Kind::RawFile, nullptr, {}, std::make_shared<UniqueFd>(std::move(file)), size};
  }
  // JSON already laid out by its owner, answered byte for byte.
  static CommandAnswer json_text(std::string text) { return {Kind::JsonText, nullptr, std::move(text), nullptr, 0}; }

  // A subsystem's result as the page sees it: its error text unchanged, or the value
  // in its JSON form (null for a bare success). `to_json` picks another form.
  template <class T>
  static CommandAnswer from(const Outcome<T>& outcome) {
    if (!outcome) return error(outcome.error());
    if constexpr (std::is_same_v<T, Done>) {
      return ok();
    } else {
      return ok(to_json_value(*outcome));
    }
  }
  template <class T, class ToJson>
  static CommandAnswer from(const Outcome<T>& outcome, ToJson&& to_json) {
    if (!outcome) return error(outcome.error());
    return ok(to_json(*outcome));
  }
};

// Thrown by CommandCall::arg and caught by the dispatcher, which forms the full
// "invalid args `key` for command `name`: reason" text.
struct ArgumentError {
  std::string key;
  std::string reason;
};

// Walks a body through its reads without letting it act on them: the first
// `let_through` reads get an empty value and the next one stops the body with
// ProbeStop. The table's own test holds every body to its declaration this way.
struct ArgumentProbe {
  std::size_t let_through = 0;
  std::vector<std::string> reads;
};
struct ProbeStop {};

class CommandCall {
 public:
  // Outside the table (the decoder's own tests) a call reads any key.
  CommandCall(const CommandRequest& request, App& app) : request_(request), app_(app) {}
  CommandCall(const CommandRequest& request, App& app, const CommandArguments& declared,
              ArgumentProbe* probe = nullptr)
      : request_(request), app_(app), declared_(&declared), probe_(probe) {}

  template <class T>
  T arg(std::string_view key) const {
    hold_to_declaration(key, std::type_index(typeid(T)));
    if (probe_) return probe_answer<T>(key);
    const Json* body = json_body_for(key, IsOptional<T>::value);
    if (!body) return T{};  // optional and absent
    auto it = body->find(key);
    if (it == body->end()) return T{};
    // Which of the two values was meant is anyone's guess: the argument is invalid.
    if (auto dup = request_.duplicate_fields.find(std::string(key)); dup != request_.duplicate_fields.end()) {
      throw ArgumentError{std::string(key), "duplicate field `" + dup->second + "`"};
    }
    try {
      return decode_value<T>(*it, &request_.buffers);
    } catch (const DecodeFailure& failure) {
      throw ArgumentError{std::string(key), failure.reason};
    }
  }

  const CommandRequest& request() const { return request_; }
  const std::string& window_label() const { return request_.window_label; }
  App& app() const { return app_; }

 private:
  // A read the command did not declare, or declared as another type, is refused.
  void hold_to_declaration(std::string_view key, std::type_index type) const;
  template <class T>
  T probe_answer(std::string_view key) const {
    probe_->reads.emplace_back(key);
    if (probe_->reads.size() > probe_->let_through) throw ProbeStop{};
    return T{};
  }
  // The object the key is read from; null when an optional key is absent.
  const Json* json_body_for(std::string_view key, bool optional) const;

  const CommandRequest& request_;
  App& app_;
  const CommandArguments* declared_ = nullptr;
  ArgumentProbe* probe_ = nullptr;
};

// Sync: the event loop. Window: the shell queue, in arrival order. Async and
// AsyncPool: the async runtime and its blocking pool.
enum class CommandKind { Sync, Async, AsyncPool, Window };

using CommandBody = std::function<CommandAnswer(CommandCall&)>;

struct CommandEntry {
  CommandKind kind;
  CommandBody body;
  CommandArguments arguments;
};

class CommandTable {
 public:
  // A command that reads no arguments.
  void add(std::string name, CommandKind kind, CommandBody body);
  void add(std::string name, CommandKind kind, CommandArguments arguments, CommandBody body);
  const CommandEntry* find(std::string_view name) const;
  std::size_t size() const { return entries_.size(); }
  std::vector<std::string> names() const;

 private:
  std::unordered_map<std::string, CommandEntry> entries_;
  std::size_t shortest_ = SIZE_MAX;
  std::size_t longest_ = 0;
};

// The answer of a command whose subsystem is not built yet.
CommandAnswer not_available(std::string_view name);

// Runs one command's wrapper steps: decode, body, answer. Never throws.
CommandAnswer run_command(const CommandEntry& entry, const CommandRequest& request, App& app);

}  // namespace vantelor
