#include "server/ipc_codec.h"

#include "base/json_depth.h"
#include "base/json_duplicates.h"

#include <algorithm>
#include <cctype>

namespace vantelor {
namespace {

// ASCII only, as header names and media types are.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

StringResponse json_response(const HttpRequest& req, http::status status, const Json& value) {
  return text_response(req, status, value.dump(-1, ' ', false, Json::error_handler_t::replace),
                       "application/json");
}

std::string_view trim_header_value(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The value of a "key=value" parameter of a header such as Content-Type.
std::string header_param(std::string_view header, std::string_view key) {
  std::size_t pos = 0;
  while ((pos = header.find(';', pos)) != std::string_view::npos) {
    ++pos;
    std::string_view rest = trim_header_value(header.substr(pos));
    if (rest.size() > key.size() && lower(rest.substr(0, key.size())) == key && rest[key.size()] == '=') {
      std::string_view v = rest.substr(key.size() + 1);
      v = v.substr(0, v.find(';'));
      v = trim_header_value(v);
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      return std::string(v);
    }
  }
  return {};
}

}  // namespace

bool parse_multipart(std::string_view body, std::string_view boundary, std::string& args_json,
                     OutOfBandBuffers& buffers) {
  if (boundary.empty()) return false;
  const std::string delim = "--" + std::string(boundary);
  std::size_t pos = body.find(delim);
  if (pos == std::string_view::npos) return false;
  std::vector<std::pair<std::size_t, std::string>> indexed;
  bool have_args = false;
  while (true) {
    pos += delim.size();
    if (body.substr(pos, 2) == "--") break;  // closing delimiter
    if (body.substr(pos, 2) != "\r\n") return false;
    pos += 2;
    const std::size_t headers_end = body.find("\r\n\r\n", pos);
    if (headers_end == std::string_view::npos) return false;
    const std::string_view headers = body.substr(pos, headers_end - pos);
    const std::size_t data_start = headers_end + 4;
    const std::size_t next = body.find("\r\n" + delim, data_start);
    if (next == std::string_view::npos) return false;
    const std::string_view data = body.substr(data_start, next - data_start);
    std::string name;
    std::size_t line_start = 0;
    while (line_start <= headers.size()) {
      std::size_t line_end = headers.find("\r\n", line_start);
      if (line_end == std::string_view::npos) line_end = headers.size();
      std::string_view line = headers.substr(line_start, line_end - line_start);
      if (lower(line.substr(0, 20)) == "content-disposition:") name = header_param(line, "name");
      line_start = line_end + 2;
    }
    if (name == "args") {
      args_json.assign(data);
      have_args = true;
    } else if (name.size() > 1 && name.size() < 10 && name[0] == 'b' &&
               std::all_of(name.begin() + 1, name.end(), [](char c) { return std::isdigit(c); })) {
      indexed.emplace_back(std::stoul(name.substr(1)), std::string(data));
    }
    pos = next + 2;
  }
  std::sort(indexed.begin(), indexed.end(), [](auto& a, auto& b) { return a.first < b.first; });
  buffers.clear();
  for (std::size_t i = 0; i < indexed.size(); ++i) {
    if (indexed[i].first != i) return false;
    buffers.push_back(std::move(indexed[i].second));
  }
  return have_args;
}

std::variant<CommandRequest, StringResponse> decode_ipc_request(HttpRequest& req, std::string name) {
  CommandRequest out;
  out.name = std::move(name);
  for (const auto& field : req) out.headers[lower(field.name_string())] = std::string(field.value());
  if (auto it = out.headers.find("x-vantelor-window"); it != out.headers.end()) out.window_label = it->second;

  const std::string content_type = lower(std::string(req[http::field::content_type]));
  const std::string media = std::string(trim_header_value(std::string_view(content_type).substr(0, content_type.find(';'))));
  std::string& body = req.body();

  if (media == "application/octet-stream") {
    out.body = RawBody{std::move(body)};
    return out;
  }
  std::string json_text;
  if (media == "multipart/form-data") {
    const std::string boundary = header_param(std::string(req[http::field::content_type]), "boundary");
    if (!parse_multipart(body, boundary, json_text, out.buffers)) {
      return json_response(req, http::status::bad_request, Json("Invalid multipart command body"));
    }
  } else if (media == "application/json" || media == "text/plain" || (media.empty() && body.empty())) {
    json_text = std::move(body);
  } else {
    return json_response(req, http::status::unsupported_media_type,
                         Json("Unsupported content type for a command: " + media));
  }
  if (json_text.empty()) {
    out.body = Json::object();
    return out;
  }
  if (!json_depth_within(json_text)) {
    return json_response(req, http::status::bad_request,
                         Json("The command body nests deeper than " + std::to_string(kMaxJsonDepth) + " levels"));
  }
  Json parsed = parse_json_noting_duplicates(json_text, out.duplicate_fields);
  if (parsed.is_discarded()) {
    return json_response(req, http::status::bad_request, Json("Invalid JSON in the command body"));
  }
  out.body = std::move(parsed);
  return out;
}

// Raw answers are moved into the body: a file read can be hundreds of megabytes.
// A file cut short while it is sent ends the write with a short read, which closes
// the connection: the caller sees a failed call, never a short answer.
FileResponse file_answer(const HttpRequest& req, CommandAnswer& answer) {
  FileResponse res{http::status::ok, req.version()};
  res.set(http::field::content_type, "application/octet-stream");
  res.set(http::field::cache_control, "no-store");
  res.keep_alive(req.keep_alive());
  res.body().file.native_handle(answer.file->release());
  res.body().size = answer.file_size;
  res.content_length(answer.file_size);
  return res;
}

HttpResponse encode_ipc_answer(const HttpRequest& req, CommandAnswer&& answer) {
  switch (answer.kind) {
    case CommandAnswer::Kind::Ok: return json_response(req, http::status::ok, answer.value);
    case CommandAnswer::Kind::Rejected: return json_response(req, http::status::bad_request, answer.value);
    case CommandAnswer::Kind::Raw: return text_response(req, http::status::ok, std::move(answer.raw), "application/octet-stream");
    case CommandAnswer::Kind::JsonText: return text_response(req, http::status::ok, std::move(answer.raw), "application/json");
    case CommandAnswer::Kind::RawFile: return file_answer(req, answer);
  }
  return json_response(req, http::status::internal_server_error, Json("Unknown answer"));
}

StringResponse command_not_found(const HttpRequest& req, const std::string& name) {
  return json_response(req, http::status::not_found, Json("Command " + name + " not found"));
}

}  // namespace vantelor
