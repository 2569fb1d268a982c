#pragma once
// The video encoder of the editor's re-encoding commands: a hardware H.264 encoder
// when the machine has one, else a software one, each accepted only after a
// one-frame test encode. A command chooses once per run, so pieces joined by a
// stream copy were all encoded alike.
#include "base/outcome.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vantelor {

struct EditorEncoderRow {
  std::string name;
  std::vector<std::string> args;  // begins "-c:v", name
};

// The candidates in the order they are tried.
const std::vector<EditorEncoderRow>& editor_encoder_table();

// The first row's arguments whose probe passes, or "No H.264 encoder available".
Outcome<std::vector<std::string>> select_editor_encoder(const std::filesystem::path& ffmpeg);

}  // namespace vantelor
