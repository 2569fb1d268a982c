#pragma once
// What the session takes from the neighbouring units (FFmpeg lookup, audio
// recorders and level meters, the recorder's settings), gathered here so the rest
// of the session does not depend on how each is built.
#include "recorder/simple_recorder.h"
#include "audio/audio_levels.h"
#include "ffmpeg/encoder_choice.h"

#include <optional>
#include <string>

namespace vantelor {

struct App;

RecorderSettings recorder_settings_for(App& app);
// Where the recorder's encoder choice is remembered for the FFmpeg in use.
EncoderChoiceMemory encoder_memory_for(App& app);
// Makes the encoder choice now when none is remembered for the FFmpeg in use, so
// the first Start Recording does not wait for the probes (each a whole FFmpeg
// start: seconds on a busy machine). Blocking; for a background thread. Two at
// once, or one beside a capture's own choice, each probe and agree.
void choose_encoder_ahead(App& app);

// Starts the meters the capture asked for ("audio-level" events); releasing the
// object stops and joins their threads. Failures to start are only logged.
std::unique_ptr<CaptureLevelMeters> start_level_meters(App& app, const std::optional<std::string>& mic_device,
                                                       bool system_audio);

// Ends a capture whose files are about to be deleted, without waiting for FFmpeg
// to finish a video nobody will keep.
void abort_recorder(std::unique_ptr<SimpleRecorder> recorder);

}  // namespace vantelor
