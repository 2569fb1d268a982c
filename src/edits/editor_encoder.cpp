#include "edits/editor_encoder.h"

#include "ffmpeg/encoder_choice.h"

namespace vantelor {

const std::vector<EditorEncoderRow>& editor_encoder_table() {
  static const std::vector<EditorEncoderRow> table{
      {"h264_nvenc", {"-c:v", "h264_nvenc", "-preset", "p4", "-cq", "23"}},
      {"h264_qsv", {"-c:v", "h264_qsv", "-preset", "fast", "-global_quality", "23"}},
      {"h264_amf", {"-c:v", "h264_amf", "-quality", "balanced"}},
      // Software rows are probed too: a build may lack either one.
      {"libx264", {"-c:v", "libx264", "-preset", "veryfast", "-crf", "23"}},
      {"libopenh264", {"-c:v", "libopenh264", "-b:v", "5M"}},
  };
  return table;
}

Outcome<std::vector<std::string>> select_editor_encoder(const std::filesystem::path& ffmpeg) {
  for (const EditorEncoderRow& row : editor_encoder_table()) {
    if (check_encoder(ffmpeg, row.name)) return row.args;
  }
  return fail("No H.264 encoder available");
}

}  // namespace vantelor
