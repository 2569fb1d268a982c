#include "process/tool_process.h"

#include "process/child_process.h"

namespace vantelor {

ToolResult run_tool(const std::string& program, const std::vector<std::string>& args,
                    std::chrono::milliseconds limit) {
  const ProbeResult probe = run_probe(program, args, probe_options(limit));
  ToolResult result;
  result.started = probe.started();
  result.start_error = probe.spawn_error;
  result.out = probe.out;
  result.err = probe.err;
  if (probe.timed_out) {
    result.status_text = "timed out";
  } else {
    result.exit_code = probe.exit.code.value_or(-1);
    result.status_text = probe.exit.text(ExitTextForm::Code);
  }
  return result;
}

}  // namespace vantelor

