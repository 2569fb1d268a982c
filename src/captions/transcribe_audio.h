#pragma once
// The transcription command: the model and the audio checked, the voice-activity
// model fetched when it may be, the audio prepared, then the engine run with a
// progress poller beside it. Runs are serialised: the progress value is shared.
#include "captions/transcription.h"

namespace vantelor {

class EventHub;

using SpeechEngineFactory = std::function<std::unique_ptr<SpeechEngine>()>;

// The captions or the failure text.
Outcome<TranscriptionResult> transcribe_audio(EventHub& events, const std::string& audio_path, const std::string& model,
                               const SpeechEngineFactory& make_engine = make_whisper_engine);

}  // namespace vantelor
