#include "edits/piece_join.h"

#include "base/atomic_file.h"
#include "base/utf8.h"
#include "edits/concat_list.h"
#include "edits/edit_log.h"
#include "edits/edit_tools.h"
#include "ffmpeg/output_check.h"
#include "process/tool_process.h"

namespace vantelor {

Outcome<std::filesystem::path> write_join_list(const WorkFolder& work, const std::string& list_name,
                                               const std::vector<std::filesystem::path>& pieces) {
  const auto text = concat_list_text(pieces);
  if (!text) return fail(text.error());
  const auto path = work.file(list_name);
  if (auto written = write_file_atomically(path, *text); !written) return fail(written.error());
  EDITOR_LOG_DEBUG("Concat file content:\n{}", *text);
  return path;
}

std::vector<std::string> join_args(const std::filesystem::path& list, const std::vector<std::string>& output_options,
                                   const std::filesystem::path& output) {
  std::vector<std::string> args{"-f", "concat", "-safe", "0", "-i", list.string()};
  args.insert(args.end(), output_options.begin(), output_options.end());
  args.insert(args.end(), {"-y", output.string()});
  return args;
}

Status join_pieces(const EditTools& tools, const WorkFolder& work, const std::string& list_name,
                   const std::vector<std::filesystem::path>& pieces, const std::vector<std::string>& output_options,
                   const std::filesystem::path& output, const JoinTexts& texts) {
  const auto list = write_join_list(work, list_name, pieces);
  if (!list) return fail(texts.list_failed + list.error());
  const auto joined = work.file(output.filename().string());
  const ToolResult r = run_tool(tools.ffmpeg.string(), join_args(*list, output_options, joined), kEditRunLimit);
  if (!r.started) return fail(texts.start_failed + r.start_error);
  if (!r.success()) {
    const std::string err = utf8_lossy(r.err);
    EDITOR_LOG_ERROR("Concatenation stderr: {}", err);
    return fail(texts.failed + ffmpeg_failure_cause(err, r.status_text));
  }
  if (auto made = check_ffmpeg_output(joined, r.err); !made) return fail(texts.failed + made.error());
  if (auto moved = move_into_place(joined, output); !moved) return fail(texts.start_failed + moved.error());
  return done();
}

}  // namespace vantelor
