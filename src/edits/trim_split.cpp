#include "edits/trim_split.h"

#include "base/number_text.h"
#include "base/utf8.h"
#include "edits/edit_tools.h"
#include "edits/work_folder.h"
#include "ffmpeg/output_check.h"
#include "process/tool_process.h"

#include <algorithm>

namespace vantelor {

std::vector<std::string> copy_cut_args(double start, double length, const std::filesystem::path& input,
                                       const std::filesystem::path& output) {
  return {"-ss", plain_number(start), "-t", plain_number(length), "-i", input.string(), "-c", "copy",
          "-y",  output.string()};
}

std::vector<VideoPiece> split_pieces(std::vector<double> points, double duration) {
  std::sort(points.begin(), points.end());
  std::vector<VideoPiece> pieces;
  double prev = 0;
  for (double p : points) {
    if (p > prev && p < duration) {
      pieces.push_back({prev, p});
      prev = p;
    }
  }
  if (duration > prev) pieces.push_back({prev, duration});
  return pieces;
}

Outcome<std::filesystem::path> trim_copy(const EditTools& tools, const std::filesystem::path& folder,
                                         const std::filesystem::path& video, double start, double length) {
  auto work = WorkFolder::create(folder);
  if (!work) return fail("Failed to trim: " + work.error());
  const auto cut = work->file("recording_trimmed.mp4");
  const ToolResult r = run_tool(tools.ffmpeg.string(), copy_cut_args(start, length, video, cut), kEditRunLimit);
  if (!r.started) return fail("Failed to trim: " + r.start_error);
  if (!r.success()) return fail("Trim failed: " + ffmpeg_failure_cause(utf8_lossy(r.err), r.status_text));
  if (auto made = check_ffmpeg_output(cut, r.err); !made) return fail("Trim failed: " + made.error());
  const auto output = folder / "recording_trimmed.mp4";
  if (auto moved = move_into_place(cut, output); !moved) return fail("Failed to trim: " + moved.error());
  return output;
}

Outcome<std::vector<std::filesystem::path>> split_copy(const EditTools& tools, const std::filesystem::path& folder,
                                                       const std::filesystem::path& video,
                                                       const std::vector<VideoPiece>& pieces) {
  std::vector<std::filesystem::path> written;
  if (pieces.empty()) return written;
  auto work = WorkFolder::create(folder);
  if (!work) return fail("Failed: " + work.error());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string name = "segment_" + std::to_string(i + 1) + ".mp4";
    const auto cut = work->file(name);
    const ToolResult r =
        run_tool(tools.ffmpeg.string(), copy_cut_args(pieces[i].start, pieces[i].end - pieces[i].start, video, cut),
                 kEditRunLimit);
    if (!r.started) return fail("Failed: " + r.start_error);
    if (!r.success()) return fail("Segment " + std::to_string(i) + " failed");
    if (auto made = check_ffmpeg_output(cut, r.err); !made) {
      return fail("Segment " + std::to_string(i) + " failed: " + made.error());
    }
    // Each piece lands as soon as it is cut: a failure later keeps the earlier ones.
    if (auto moved = move_into_place(cut, folder / name); !moved) return fail("Failed: " + moved.error());
    written.push_back(folder / name);
  }
  return written;
}

}  // namespace vantelor
