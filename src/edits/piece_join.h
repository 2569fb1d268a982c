#pragma once
// The re-renders' last step: the pieces named in a join list, joined by FFmpeg's
// concat demuxer into one file of the work folder.
#include "base/outcome.h"
#include "edits/edit_tools.h"
#include "edits/work_folder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vantelor {

// The list "<work>/<list_name>", written whole; the cause on failure.
Outcome<std::filesystem::path> write_join_list(const WorkFolder& work, const std::string& list_name,
                                               const std::vector<std::filesystem::path>& pieces);

// "-f", "concat", "-safe", "0", "-i", list, then the output options and the output.
std::vector<std::string> join_args(const std::filesystem::path& list, const std::vector<std::string>& output_options,
                                   const std::filesystem::path& output);

// What a failed join is called: "<list_failed><cause>", "<start_failed><cause>",
// "<failed><FFmpeg's error output>".
struct JoinTexts {
  std::string list_failed;
  std::string start_failed;
  std::string failed;
};

// Writes the list, joins the pieces into the work folder and moves the result over
// `output` only once it is complete.
Status join_pieces(const EditTools& tools, const WorkFolder& work, const std::string& list_name,
                   const std::vector<std::filesystem::path>& pieces, const std::vector<std::string>& output_options,
                   const std::filesystem::path& output, const JoinTexts& texts);

}  // namespace vantelor
