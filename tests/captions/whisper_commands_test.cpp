// The model and transcription commands over the core's real transport, with model
// files generated in the engine's real layouts (random weights: they run, but
// recognise nothing).
#include "base/file_digest.h"
#include "captions/model_hub.h"
#include "captions/wav_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using test::CoreProcess;
using Json = nlohmann::ordered_json;

std::string file_digest(const fs::path& p) { return sha256_file(p).value(); }

// Generated once for the whole run: writing them takes a few seconds.
struct Models {
  test::TempDir dir;
  Models() {
    const std::string cmd = "python3 " + (test::kCaptionsTestDir / "make_tiny_models.py").string() + " " + dir.path().string();
    ok = std::system(cmd.c_str()) == 0;
  }
  bool ok = false;
  fs::path whisper() const { return dir / "tiny-whisper.bin"; }
  fs::path vad() const { return dir / "tiny-vad.bin"; }
};

const Models& tiny_models() {
  static const Models models;
  return models;
}

// The models folder under `data` holding just these files.
void install_models(const fs::path& data, const fs::path& small, const std::optional<fs::path>& vad) {
  const fs::path dir = data / "Vantelor" / "whisper";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(small, dir / "ggml-small.bin");
  if (vad) fs::copy_file(*vad, dir / "ggml-silero-v5.1.2.bin");
}

CoreProcess::Env pinned_env(const fs::path& data, const fs::path& small, const std::optional<fs::path>& vad) {
  // The core keeps the engine from starting a debugger itself.
  CoreProcess::Env env{{"LOCALAPPDATA", data.string()},
                       {"GGML_NO_BACKTRACE", std::nullopt},
                       {"VANTELOR_WHISPER_SMALL_SHA256", file_digest(small)},
                       {"VANTELOR_WHISPER_SMALL_SIZE", std::to_string(fs::file_size(small))},
                       {"VANTELOR_WHISPER_HUB_HOST", "127.0.0.1:9"}};
  if (vad) {
    env["VANTELOR_WHISPER_VAD_SHA256"] = file_digest(*vad);
    env["VANTELOR_WHISPER_VAD_SIZE"] = std::to_string(fs::file_size(*vad));
  }
  return env;
}

TEST(WhisperModelCommands, StatusAndTexts) {
  test::TempDir data;
  const fs::path models = data.path() / "Vantelor" / "whisper";
  test::write_file(models / "ggml-small.bin", std::string(487, 'm'));
  CoreProcess core({{"LOCALAPPDATA", data.path().string()},
                    {"VANTELOR_WHISPER_SMALL_SHA256", std::string(64, 'a')},
                    {"VANTELOR_WHISPER_SMALL_SIZE", "487"}});
  ASSERT_TRUE(core.started());
  const std::string small = (models / "ggml-small.bin").string();
  const std::string medium = (models / "ggml-medium.bin").string();

  // The size is what is checked on every look; the digest only when downloading.
  EXPECT_EQ(core.invoke("get_whisper_models_status").body,
            R"([{"model":"small","installed":true,"size_bytes":487,"path":")" + small +
                R"("},{"model":"medium","installed":false,"size_bytes":1500000000,"path":")" + medium + R"("}])");
  EXPECT_EQ(core.invoke("get_whisper_model_status", {{"model", "LIGHT"}}).json()["model"], "small");
  struct Case {
    std::string command;
    Json args;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"get_whisper_model_status", {{"model", " small"}}, R"("Invalid model type:  small")"},
      {"check_whisper_model_installed", {{"model", "tiny"}}, "false"},
      {"check_whisper_model_installed", {{"model", "Small"}}, "true"},
      {"check_whisper_model_installed", {{"model", "medium"}}, "false"},
      {"delete_whisper_model", {{"model", "tiny "}}, R"("Invalid model type: tiny ")"},
      {"cancel_whisper_download", Json::object(), R"("Download cancellation is not implemented yet")"},
      {"transcribe_audio", {{"audioPath", "/x.wav"}, {"model", "tiny"}}, R"("Invalid model type: tiny")"},
      {"transcribe_audio", {{"audioPath", "/x.wav"}, {"model", "Medium"}}, R"("Model 'Medium' is not installed")"},
      {"transcribe_audio", {{"audioPath", "/nowhere/mic_audio.wav"}, {"model", "SMALL"}},
       R"("Audio file not found: \"/nowhere/mic_audio.wav\"")"},
  };
  for (const auto& c : cases) EXPECT_EQ(core.invoke(c.command, c.args).body, c.body) << c.command << " " << c.args.dump();
  EXPECT_TRUE(core.wait_for_log("cancel_whisper_download is not implemented yet"));

  // A file of another size is not the pinned model; deleting leaves the rest alone.
  test::write_file(models / "ggml-medium.bin", "a text file named like a model");
  test::write_file(models / "ggml-small.bin.tmp", "leftover");
  EXPECT_EQ(core.invoke("check_whisper_model_installed", {{"model", "medium"}}).body, "false");
  EXPECT_EQ(core.invoke("delete_whisper_model", {{"model", "small"}}).body, "null");
  EXPECT_EQ(core.invoke("delete_whisper_model", {{"model", "small"}}).body, "null");
  EXPECT_FALSE(fs::exists(models / "ggml-small.bin"));
  EXPECT_TRUE(fs::exists(models / "ggml-small.bin.tmp"));
  EXPECT_EQ(core.invoke("get_whisper_model_status", {{"model", "small"}}).body,
            R"({"model":"small","installed":false,"size_bytes":500000000,"path":")" + small + R"("})");
}

TEST(WhisperModelCommands, ADownloadThatMatchesItsPinInstallsTheModel) {
  test::ModelHub hub;
  ASSERT_TRUE(hub.ok());
  test::TempDir data;
  hub.serve("ggml-small.bin", std::string(250'000, 's'));
  const fs::path served = hub.root() / "ggml-small.bin";
  CoreProcess core({{"LOCALAPPDATA", data.path().string()},
                    {"VANTELOR_WHISPER_HUB_HOST", hub.host()},
                    {"VANTELOR_WHISPER_HUB_ACCOUNT", "acct"},
                    {"VANTELOR_CA_FILE", hub.ca_file().string()},
                    {"VANTELOR_WHISPER_SMALL_SHA256", file_digest(served)},
                    {"VANTELOR_WHISPER_SMALL_SIZE", std::to_string(fs::file_size(served))}});
  ASSERT_TRUE(core.started());
  const auto small_status = [&] { return core.invoke("get_whisper_model_status", {{"model", "small"}}).json(); };
  EXPECT_EQ(small_status()["installed"], false);
  const auto downloaded = core.invoke("download_whisper_model", {{"model", "small"}});
  ASSERT_EQ(downloaded.status, 200) << downloaded.body;
  const Json after = small_status();
  EXPECT_EQ(after["installed"], true);
  EXPECT_EQ(after["size_bytes"], 250'000);
  EXPECT_EQ(after["path"], downloaded.json());
  // The medium model keeps its built-in pin, which no file here matches.
  EXPECT_EQ(core.invoke("check_whisper_model_installed", {{"model", "medium"}}).body, "false");
}

TEST(WhisperModelCommands, NoLookupCreatesTheFolder) {
  test::TempDir data;
  CoreProcess core({{"LOCALAPPDATA", (data.path() / "local").string()}});
  ASSERT_TRUE(core.started());
  const Json status = core.invoke("get_whisper_models_status").json();
  EXPECT_EQ(status[0]["installed"], false);
  EXPECT_EQ(status[0]["size_bytes"], 500000000);
  EXPECT_EQ(status[1]["size_bytes"], 1500000000);
  EXPECT_EQ(core.invoke("check_whisper_model_installed", {{"model", "small"}}).body, "false");
  EXPECT_FALSE(fs::exists(data.path() / "local" / "Vantelor"));
}

// Speech-like audio from espeak-ng, as a capture's microphone track would hold it.
fs::path speech_wav(const test::TempDir& dir) {
  const fs::path out = dir / "mic_audio.wav";
  const std::string cmd = "espeak-ng -w " + out.string() + " 'The quick brown fox jumps over the lazy dog.' 2>/dev/null";
  return std::system(cmd.c_str()) == 0 ? out : fs::path();
}

std::vector<int> progress_values(test::EventsClient& events) {
  std::vector<int> seen;
  while (auto e = events.wait_for("whisper-transcribe-progress", std::chrono::milliseconds(300))) {
    seen.push_back((*e)["payload"]["progress"].get<int>());
  }
  return seen;
}

TEST(Transcription, GeneratedModelsRunThroughTheRealEngine) {
  const Models& models = tiny_models();
  ASSERT_TRUE(models.ok);
  test::TempDir data, audio;
  install_models(data.path(), models.whisper(), models.vad());
  const fs::path wav = speech_wav(audio);
  ASSERT_FALSE(wav.empty());

  CoreProcess core(pinned_env(data.path(), models.whisper(), models.vad()));
  ASSERT_TRUE(core.started());
  test::EventsClient events(core, "editor-1");
  const auto reply = core.invoke("transcribe_audio", {{"audioPath", wav.string()}, {"model", "small"}});
  ASSERT_EQ(reply.status, 200) << reply.body;
  const Json result = reply.json();
  ASSERT_TRUE(result["segments"].is_array()) << reply.body;
  for (const auto& s : result["segments"]) {
    std::vector<std::string> keys;
    for (const auto& item : s.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"index", "start_ms", "end_ms", "text"}));
    EXPECT_FALSE(s["text"].get<std::string>().empty());
  }
  const auto seen = progress_values(events);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 100);
  for (std::size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_LE(seen[i], 99);
  EXPECT_TRUE(core.wait_for_log("VAD model ready: "));
  EXPECT_TRUE(core.wait_for_log("WAV file: 1 channels, 22050 Hz, Int"));
}

TEST(Transcription, BrokenModelFilesFailWithATextAndTheCoreLives) {
  const Models& models = tiny_models();
  ASSERT_TRUE(models.ok);
  test::TempDir data, audio;
  const fs::path wav = test::write_wav(audio / "mic_audio.wav", {1, 1, 16000, 16, test::pcm16(std::vector<std::int16_t>(16000, 0))});
  struct Case {
    fs::path small;
    std::optional<fs::path> vad;
    std::vector<std::string> error_prefixes;  // empty: the run succeeds
    std::string log;
  };
  test::write_file(audio / "text-model.bin", "not a model at all, only words");
  // The whole model with one header field corrupt (its weight type): the engine
  // asserts on it, which would end the process.
  std::string model_bytes = test::read_file(models.whisper());
  model_bytes[4 + 10 * 4] = 99;
  test::write_file(audio / "bad-ftype.bin", model_bytes);
  const std::string refused = "Failed to create whisper context: ";  // the engine would not load the file
  const std::vector<Case> cases = {
      // Cut after its header: the engine either refuses it or loads it as an empty
      // model and throws when it runs (which of the two depends on how it was built).
      {models.dir / "header-only.bin", std::nullopt, {"Transcription failed: ", refused},
       "No VAD model"},
      {audio / "text-model.bin", std::nullopt, {refused + "Failed to create a new whisper context."},
       ""},
      // A VAD file with a corrupt length field: the run goes on without regions.
      {models.whisper(), models.dir / "vad-bad-length.bin", {}, "VAD detection failed: "},
      {audio / "bad-ftype.bin", std::nullopt, {refused + "Failed to create a new whisper context."}, ""},
      // A ggml file that is no VAD model (the speech model itself) in the VAD's place.
      {models.whisper(), models.whisper(), {}, "VAD detection failed: Failed to create VAD context: "},
  };
  for (const auto& c : cases) {
    install_models(data.path(), c.small, c.vad);
    CoreProcess core(pinned_env(data.path(), c.small, c.vad));
    ASSERT_TRUE(core.started());
    const auto reply = core.invoke("transcribe_audio", {{"audioPath", wav.string()}, {"model", "small"}});
    bool ran = true;
    if (c.error_prefixes.empty()) {
      EXPECT_EQ(reply.status, 200) << reply.body;
    } else {
      const std::string text = reply.json().get<std::string>();
      EXPECT_TRUE(std::any_of(c.error_prefixes.begin(), c.error_prefixes.end(),
                              [&](const std::string& p) { return text.rfind(p, 0) == 0; }))
          << reply.body;
      ran = text.rfind(refused, 0) != 0;
    }
    if (!c.log.empty() && ran) {
      EXPECT_TRUE(core.wait_for_log(c.log)) << c.small;
    }
    EXPECT_TRUE(core.running());
  }
}

TEST(Transcription, AnEmptyWavFailsAfterProgressZero) {
  const Models& models = tiny_models();
  ASSERT_TRUE(models.ok);
  test::TempDir data, audio;
  install_models(data.path(), models.whisper(), std::nullopt);
  const fs::path wav = test::write_wav(audio / "mic_audio.wav", {1, 1, 16000, 16, ""});
  CoreProcess core(pinned_env(data.path(), models.whisper(), std::nullopt));
  ASSERT_TRUE(core.started());
  test::EventsClient events(core, "editor-1");
  EXPECT_EQ(core.invoke("transcribe_audio", {{"audioPath", wav.string()}, {"model", "small"}}).body,
            R"("Transcription failed: Input sample buffer was empty.")");
  const auto seen = progress_values(events);
  ASSERT_FALSE(seen.empty());
  for (int p : seen) EXPECT_EQ(p, 0);
}

}  // namespace
}  // namespace vantelor
