#pragma once
// Turns a POST /ipc/<name> request into a CommandRequest, and an answer into the
// HTTP response the page's invoke() reads.
#include "commands/command.h"
#include "server/http_types.h"

#include <optional>

namespace vantelor {

// The request, or the rejection response for a body that can't be read.
std::variant<CommandRequest, StringResponse> decode_ipc_request(HttpRequest& req, std::string name);

HttpResponse encode_ipc_answer(const HttpRequest& req, CommandAnswer&& answer);
StringResponse command_not_found(const HttpRequest& req, const std::string& name);

// Splits a multipart/form-data body: "args" is the JSON, "b0", "b1", ... the buffers.
bool parse_multipart(std::string_view body, std::string_view boundary, std::string& args_json,
                     OutOfBandBuffers& buffers);

}  // namespace vantelor
