#pragma once
// A model file is walked before the engine reads it. The engine trusts its
// files: a header field out of range makes it assert (which ends the whole
// process), index past its arrays or allocate what the header says. The walk
// reads only the headers (hyper-parameters, filter and vocabulary lengths, each
// tensor's rank, name, type and shape) and checks each lies in the range a real
// model has and inside the file; it reads no weights.
#include <filesystem>

namespace vantelor {

// A speech model in the layout whisper.cpp loads.
bool is_readable_speech_model(const std::filesystem::path& path);
// A voice-activity model in the layout whisper.cpp's VAD loader reads.
bool is_readable_vad_model(const std::filesystem::path& path);

}  // namespace vantelor
