// The second pass with Debian's FFmpeg on a fixture capture: what the output's
// audio sounds like (lengths, delays, trims, gaps, speed), which files are left,
// and the refusals that keep the command to its own files.
#include "export/export_fixture.h"
#include "export/remux/mux_audio_with_edits.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vantelor::test {
namespace {

namespace fs = std::filesystem;

// A stereo 16-bit WAV of a tone, after `lead` seconds of silence.
fs::path tone_wav(const fs::path& path, int frequency, double seconds, double lead = 0) {
  std::vector<std::string> args{"-f", "lavfi", "-i",
                                "sine=frequency=" + std::to_string(frequency) + ":duration=" + std::to_string(seconds)};
  if (lead > 0) args.insert(args.end(), {"-af", "adelay=" + std::to_string(static_cast<int>(lead * 1000)) + ":all=1"});
  args.insert(args.end(), {"-ac", "2", "-ar", "48000", "-c:a", "pcm_s16le", "-y", path.string()});
  const ProbeResult r = run_ffmpeg(args);
  EXPECT_TRUE(r.exit.success()) << r.err;
  return path;
}

// The data size field set to 0, as a capture that died before closing its WAV leaves it.
void zero_data_size(const fs::path& wav) {
  std::string bytes = read_file(wav);
  const std::size_t at = bytes.find("data");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at + 4, 4, std::string(4, '\0'));
  write_file(wav, bytes);
}

class Remux : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_ / "Recordings";
    cap_ = root_ / "capture-1";
    fs::create_directories(cap_);
    write_file(cap_ / "recording.mp4", "the capture");
    fs::create_directories(dir_ / "out");
  }
  fs::path rendered(double seconds) {
    const fs::path p = cap_ / "rendered.mp4";
    const ProbeResult r = run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=15", "-t", std::to_string(seconds),
                                      "-c:v", "libx264", "-pix_fmt", "yuv420p", "-y", p.string()});
    EXPECT_TRUE(r.exit.success()) << r.err;
    return p;
  }
  RemuxRequest request(const AudioEditOptions& o, const fs::path& video) const {
    // The output is the path the user chose in the save dialog; picked music joins it.
    FileAccess access{dir_.path(), root_, [this](const fs::path& p) {
                        return p == fs::weakly_canonical(out()) || (picked_ && p == fs::weakly_canonical(*picked_));
                      }};
    return {(cap_ / "audio.wav").string(), video.string(), out().string(), o, access};
  }
  static AudioEditOptions edits(double duration) {
    AudioEditOptions o;
    o.original_duration = duration;
    return o;
  }
  fs::path out() const { return dir_ / "out" / "out.mp4"; }

  TempDir dir_;
  fs::path root_, cap_;
  std::optional<fs::path> picked_;  // music the user picked in an open dialog
  LogCapture log_;
};

TEST_F(Remux, VoiceTimingInTheOutput) {
  struct Case {
    const char* what;
    std::function<void(AudioEditOptions&)> setup;
    double leading_silence;  // 0: the sound starts at once
  };
  const Case cases[] = {
      {"a short system track ends with the video",
       [&](AudioEditOptions&) { tone_wav(cap_ / "audio.wav", 440, 3); }, 1.0},
      {"an unfinished header is read from the file's length",
       [&](AudioEditOptions&) { zero_data_size(tone_wav(cap_ / "audio.wav", 440, 3)); }, 1.0},
      {"a negative offset trims the lead",
       [&](AudioEditOptions& o) {
         tone_wav(cap_ / "audio.wav", 440, 3, 1);
         o.audio_offset = -1;
       },
       0},
      {"the microphone alone with its own offset",
       [&](AudioEditOptions& o) {
         tone_wav(cap_ / "mic_audio.wav", 880, 4);
         o.mic_audio_path = (cap_ / "mic_audio.wav").string();
         o.mic_audio_offset = 0.5;
       },
       0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(cap_ / "audio.wav");
    fs::remove(cap_ / "mic_audio.wav");
    AudioEditOptions o = edits(4);
    c.setup(o);
    const auto result = mux_audio_with_edits(request(o, rendered(4)));
    ASSERT_TRUE(result) << result.error();
    const auto quiet = silences(out(), 0.2);
    if (c.leading_silence == 0) {
      EXPECT_TRUE(quiet.empty() || quiet[0].first > 0.1) << quiet[0].first;
    } else {
      ASSERT_FALSE(quiet.empty());
      EXPECT_NEAR(quiet[0].first, 0, 0.05);
      EXPECT_NEAR(quiet[0].second, c.leading_silence, 0.1);
    }
  }
}

TEST_F(Remux, TwoTracksWithMusicReplaceTheRenderedVideo) {
  tone_wav(cap_ / "audio.wav", 440, 4);
  tone_wav(cap_ / "mic_audio.wav", 880, 4);
  tone_wav(cap_ / "custom.wav", 220, 1);  // looped under the whole output
  write_file(out(), "an earlier export");
  AudioEditOptions o = edits(4);
  o.mic_audio_path = (cap_ / "mic_audio.wav").string();
  o.background_music = BackgroundMusicConfig{true, (cap_ / "custom.wav").string(), 0.5, 0};
  const fs::path video = rendered(4);
  const auto result = mux_audio_with_edits(request(o, video));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, out().string());
  EXPECT_NEAR(audio_seconds(out()), 4, 0.15);
  EXPECT_TRUE(silences(out(), 0.2).empty());
  EXPECT_FALSE(fs::exists(video));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "out.partial.mp4"));
  EXPECT_TRUE(log_.contains("system_audio_exists: true, mic_audio_exists: true, bgm_exists: true, outro_bgm_exists: false"));
  EXPECT_TRUE(log_.contains("[mux_audio_with_edits] Muxing completed: " + out().string()));
  for (const char* line : {"[mux_audio_with_edits] edit_options: ", "[get_audio_duration] ",
                           "[build_dual_audio_args] filter_complex: ", "[mux_audio_with_edits] Muxing completed: "}) {
    EXPECT_TRUE(logged_under_export_target(log_.all(), line)) << line;
  }
}

TEST_F(Remux, MusicInAnotherFormatTakesTheVoicesFormat) {
  struct Case {
    int voice_channels, voice_rate, music_channels, music_rate;
    bool with_mic;
    const char* expected;
  };
  for (const Case& c : {Case{2, 48000, 1, 44100, false, "2 x 48000"}, Case{2, 48000, 1, 44100, true, "2 x 48000"},
                        Case{1, 44100, 2, 48000, false, "1 x 44100"}}) {
    SCOPED_TRACE(testing::Message() << c.voice_channels << " x " << c.voice_rate << (c.with_mic ? " with mic" : ""));
    make_audio(cap_ / "audio.wav", "sine=frequency=440:duration=2", c.voice_channels, c.voice_rate);
    make_audio(cap_ / "music.mp3", "sine=frequency=220:duration=0.5", c.music_channels, c.music_rate);
    AudioEditOptions o = edits(2);
    if (c.with_mic) {
      make_audio(cap_ / "mic_audio.wav", "sine=frequency=660:duration=2", c.voice_channels, c.voice_rate);
      o.mic_audio_path = (cap_ / "mic_audio.wav").string();
    }
    o.background_music = BackgroundMusicConfig{true, (cap_ / "music.mp3").string(), 0.5, 0};
    o.outro_bgm = OutroBgmConfig{(cap_ / "music.mp3").string(), 0.5, 1, 0, 0};
    const auto result = mux_audio_with_edits(request(o, rendered(2)));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(audio_format_text(out()), c.expected);
  }
}

TEST_F(Remux, ASpeedRegionWithoutCutsShortensOnlyItsStretch) {
  // 4 s of capture, the first 2 s at double speed: a 3 s export.
  tone_wav(cap_ / "audio.wav", 440, 4);
  tone_wav(cap_ / "mic_audio.wav", 880, 4);
  AudioEditOptions o = edits(4);
  o.mic_audio_path = (cap_ / "mic_audio.wav").string();
  o.speed_regions = {{"r", 0, 2, 2}};
  o.video_output_duration = 3;
  ASSERT_TRUE(mux_audio_with_edits(request(o, rendered(3))));
  EXPECT_NEAR(audio_seconds(out()), 3, 0.1);
  EXPECT_TRUE(silences(out(), 0.2).empty()) << "one tempo for the whole track would end it at 2 s";
}

TEST_F(Remux, ATimelineGapIsSilentInMappedMode) {
  tone_wav(cap_ / "audio.wav", 440, 4);
  tone_wav(cap_ / "mic_audio.wav", 880, 4);
  AudioEditOptions o = edits(4);
  o.mic_audio_path = (cap_ / "mic_audio.wav").string();
  o.segment_mappings = {{0, 1, 0, 1, 1}, {2, 3, 1, 2, 1}};  // the timeline leaves 1..2 empty
  o.video_output_duration = 3;
  ASSERT_TRUE(mux_audio_with_edits(request(o, rendered(3))));
  const auto quiet = silences(out(), 0.2);
  ASSERT_EQ(quiet.size(), 1u);
  EXPECT_NEAR(quiet[0].first, 1, 0.05);
  EXPECT_NEAR(quiet[0].second, 2, 0.05);
}

TEST_F(Remux, MusicOrOutroAloneHaveTheirOwnBuilders) {
  struct Case {
    const char* what;
    bool music, enabled, outro;
    const char* builder;
  };
  const Case cases[] = {
      {"music", true, true, false, "[build_bgm_only_args]"},
      {"music and outro", true, true, true, "[build_bgm_only_args]"},
      {"outro", false, false, true, "[build_outro_bgm_only_args]"},
      {"disabled music counts as absent", true, false, true, "[build_outro_bgm_only_args]"},
  };
  tone_wav(cap_ / "music.wav", 220, 1);
  tone_wav(cap_ / "outro.wav", 330, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = log_.count(c.builder);
    AudioEditOptions o = edits(2);
    if (c.music) o.background_music = BackgroundMusicConfig{c.enabled, (cap_ / "music.wav").string(), 1, 0};
    if (c.outro) o.outro_bgm = OutroBgmConfig{(cap_ / "outro.wav").string(), 1, 1, 0, 0};
    const auto result = mux_audio_with_edits(request(o, rendered(2)));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(log_.count(c.builder), before + 1);
    EXPECT_GT(audio_seconds(out()), 0.9);
  }
}

TEST_F(Remux, NoAudioAtAllRenamesTheVideo) {
  const fs::path video = rendered(1);
  const std::string bytes = read_file(video);
  const auto result = mux_audio_with_edits(request(edits(1), video));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(read_file(out()), bytes);
  EXPECT_FALSE(fs::exists(video));
  EXPECT_FALSE(log_.contains("get_audio_duration"));

  // Another file system: the rename can't move it, a copy does.
  if (!fs::is_directory("/dev/shm")) return;
  const fs::path video2 = rendered(1);
  const std::string shm_pattern = "/dev/shm/vantelor-remux-XXXXXX";
  std::string shm = shm_pattern;
  ASSERT_NE(mkdtemp(shm.data()), nullptr);
  RemuxRequest r = request(edits(1), video2);
  r.output_path = shm + "/moved.mp4";
  r.access.is_granted = [chosen = fs::weakly_canonical(r.output_path)](const fs::path& p) { return p == chosen; };
  const auto moved = mux_audio_with_edits(r);
  EXPECT_TRUE(moved) << moved.error();
  EXPECT_EQ(read_file(r.output_path), bytes);
  EXPECT_FALSE(fs::exists(video2));
  EXPECT_FALSE(fs::exists(shm + "/moved.partial.mp4"));
  fs::remove_all(shm);
}

TEST_F(Remux, AFailedRunKeepsTheRenderedVideoAndTheEarlierOutput) {
  tone_wav(cap_ / "audio.wav", 440, 2);
  write_file(cap_ / "mic_audio.wav", "RIFF, but nothing after it that FFmpeg can read");
  write_file(out(), "an earlier export");
  AudioEditOptions o = edits(2);
  o.mic_audio_path = (cap_ / "mic_audio.wav").string();
  const fs::path video = rendered(2);
  const auto result = mux_audio_with_edits(request(o, video));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().rfind("Audio muxing with edits failed: ", 0), 0u) << result.error();
  EXPECT_TRUE(log_.contains("Failed to get mic audio duration: "));
  EXPECT_TRUE(fs::exists(video));
  EXPECT_EQ(read_file(out()), "an earlier export");
  EXPECT_FALSE(fs::exists(dir_ / "out" / "out.partial.mp4"));
}

TEST_F(Remux, RefusalsTouchNothing) {
  const fs::path video = rendered(1);
  tone_wav(cap_ / "audio.wav", 440, 1);
  write_file(dir_ / "elsewhere" / "music.wav", read_file(cap_ / "audio.wav"));
  write_file(dir_ / "elsewhere" / "audio.wav", read_file(cap_ / "audio.wav"));
  fs::copy_file(video, dir_ / "elsewhere" / "rendered.mp4");
  const std::string denied = "Access denied: path is outside allowed directories";
  struct Case {
    const char* what;
    std::function<void(RemuxRequest&)> change;
    std::string error;
  };
  const Case cases[] = {
      {"output gif", [&](RemuxRequest& r) { r.output_path = (dir_ / "out.gif").string(); },
       "Invalid file extension 'gif'. Allowed: [\"mp4\", \"webm\", \"mov\", \"mkv\", \"avi\"]"},
      {"audio mp4", [&](RemuxRequest& r) { r.audio_path = (cap_ / "audio.mp4").string(); },
       "Invalid file extension 'mp4'. Allowed: [\"aac\", \"mp3\", \"wav\", \"m4a\", \"ogg\", \"flac\"]"},
      {"empty mic", [&](RemuxRequest& r) { r.options.mic_audio_path = ""; }, "Path cannot be empty"},
      {"music url",
       [&](RemuxRequest& r) { r.options.background_music = BackgroundMusicConfig{true, "http://example.test/a.mp3", 1, 0}; },
       "Path must be an absolute local file path"},
      {"music outside",
       [&](RemuxRequest& r) {
         r.options.background_music = BackgroundMusicConfig{true, (dir_ / "elsewhere" / "music.wav").string(), 1, 0};
       },
       denied},
      {"outro outside, unresolved name",
       [&](RemuxRequest& r) { r.options.outro_bgm = OutroBgmConfig{"no such outro.txt", 2, 1, 0, 0}; },
       "Invalid file extension 'txt'. Allowed: [\"aac\", \"mp3\", \"wav\", \"m4a\", \"ogg\", \"flac\"]"},
      {"system audio outside", [&](RemuxRequest& r) { r.audio_path = (dir_ / "elsewhere" / "audio.wav").string(); },
       denied},
      {"rendered outside", [&](RemuxRequest& r) { r.rendered_video_path = (dir_ / "elsewhere" / "rendered.mp4").string(); },
       denied},
      {"rendered is the capture", [&](RemuxRequest& r) { r.rendered_video_path = (cap_ / "recording.mp4").string(); },
       "Rendered video may not be a file of the capture: " + (cap_ / "recording.mp4").string()},
      {"rendered is the gif source", [&](RemuxRequest& r) { r.rendered_video_path = (cap_ / "_gif_source.mp4").string(); },
       "Rendered video may not be a file of the capture: " + (cap_ / "_gif_source.mp4").string()},
      {"output is the rendered video under another spelling",
       [&](RemuxRequest& r) { r.output_path = (cap_ / ".." / "capture-1" / "rendered.mp4").string(); },
       "Output file is the same file as the input: " + (cap_ / ".." / "capture-1" / "rendered.mp4").string()},
      {"output is the capture", [&](RemuxRequest& r) { r.output_path = (cap_ / "recording.mp4").string(); },
       "Output path is a file of a capture folder: recording.mp4"},
      {"output outside, never chosen", [&](RemuxRequest& r) { r.output_path = (dir_ / "elsewhere" / "out.mp4").string(); },
       denied},
      {"a folder where the audio should be",
       [&](RemuxRequest& r) {
         fs::create_directories(cap_ / "folder.wav");
         r.audio_path = (cap_ / "folder.wav").string();
       },
       "Input is not a regular file: " + (cap_ / "folder.wav").string()},
  };
  for (const Case& c : cases) {
    RemuxRequest r = request(edits(1), video);
    c.change(r);
    const auto result = mux_audio_with_edits(r);
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error(), c.error) << c.what;
  }
  EXPECT_TRUE(fs::exists(video));
  EXPECT_EQ(read_file(cap_ / "recording.mp4"), "the capture");
  EXPECT_FALSE(fs::exists(out()));
  EXPECT_FALSE(log_.contains("Muxing completed"));
}

TEST_F(Remux, MusicTheUserPickedMayLieAnywhere) {
  tone_wav(cap_ / "audio.wav", 440, 1);
  const fs::path picked = tone_wav(dir_ / "elsewhere.wav", 220, 1);
  picked_ = picked;
  RemuxRequest r = request(edits(1), rendered(1));
  r.options.background_music = BackgroundMusicConfig{true, picked.string(), 1, 0};
  const auto result = mux_audio_with_edits(r);
  EXPECT_TRUE(result) << result.error();
}

}  // namespace
}  // namespace vantelor::test
