#include "export/chunk_export.h"
#include "export/pipe_audio_graph.h"

#include "export/audio_duration.h"
#include "export/export_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

AudioEditOptions pipe_edits(double duration = 60) {
  AudioEditOptions o;
  o.original_duration = duration;
  o.video_output_duration = duration;
  return o;
}

std::string graph_of(const AudioEditOptions& o, const PipeTracks& t) {
  return build_pipe_audio_graph(o, t).filter_complex.value_or("(none)");
}

TEST(PipeAudioGraph, WorkedExample) {
  AudioEditOptions o = pipe_edits();
  o.segment_mappings = {{0, 60, 0, 60, 1}};
  o.background_music = BackgroundMusicConfig{true, "/m.mp3", 0.3, 3};
  o.click_sound = ClickSoundConfig{"/c.wav", 1};
  PipeTracks t{"/s.wav", 59.87, "/m.wav", 59.5, "/m.mp3", std::nullopt, "/c.wav"};
  const AudioPipeArgs args = build_pipe_audio_graph(o, t);
  EXPECT_EQ(args.inputs, (std::vector<std::string>{"-i", "file:/s.wav", "-i", "file:/m.wav", "-i", "file:/m.mp3", "-i",
                                                   "file:/c.wav"}));
  EXPECT_EQ(*args.filter_complex,
            "[1:a]adelay=130|130[sys];[2:a]adelay=500|500[mic];[3:a]aloop=loop=-1:size=2000000000,atrim=end=60,"
            "asetpts=PTS-STARTPTS,volume=0.3,afade=t=out:st=57:d=3[bgm];[sys][mic][bgm]amix=inputs=3:duration=longest:"
            "normalize=0[pre_click];[4:a]volume=1.00[click];[pre_click][click]amix=inputs=2:duration=longest:"
            "normalize=0[outa]");
  EXPECT_EQ(args.maps, (std::vector<std::string>{"-map", "0:v", "-map", "[outa]"}));
  EXPECT_EQ(args.codec_args, (std::vector<std::string>{"-c:a", "aac", "-b:a", "192k"}));
  EXPECT_EQ(args.duration_args, (std::vector<std::string>{"-t", "60"}));

  o.segment_mappings = {{0, 10, 0, 10, 1}, {10, 20, 15, 30, 1.5}};
  const std::string prefix =
            "[1:a]adelay=130|130,asplit=2[sp0][sp1];[sp0]atrim=start=0:end=10,asetpts=PTS-STARTPTS[spa0];[sp1]atrim="
            "start=15:end=30,asetpts=PTS-STARTPTS,atempo=1.500000[spa1];[spa0][spa1]concat=n=2:v=0:a=1[sys];[2:a]"
            "adelay=500|500,asplit=2[sp0][sp1];[sp0]atrim";
  EXPECT_EQ(graph_of(o, t).rfind(prefix, 0), 0u) << graph_of(o, t);
}

TEST(PipeAudioGraph, Cases) {
  const AudioEditOptions plain = pipe_edits();
  AudioEditOptions click = plain;
  click.click_sound = ClickSoundConfig{"/c.wav", 0.456};
  AudioEditOptions outro = plain;
  outro.outro_bgm = OutroBgmConfig{"/o.mp3", 2, 1, 0, 0};
  AudioEditOptions music_outro = outro;
  music_outro.background_music = BackgroundMusicConfig{true, "/m.mp3", 1, 0};
  const std::nullopt_t none = std::nullopt;
  struct Case {
    const char* what;
    AudioEditOptions options;
    PipeTracks tracks;
    std::string graph;
    std::string audio_map;
  };
  for (const Case& c : std::vector<Case>{
           {"system of full length", plain, {"/s.wav", 60}, "(none)", "1:a"},
           {"system 0.2 s short", plain, {"/s.wav", 59.8}, "[1:a]adelay=200|200[outa]", "[outa]"},
           {"unprobed system", plain, {"/s.wav", 0}, "(none)", "1:a"},
           {"mic alone is input 1", plain, {none, 0, "/m.wav", 59.8}, "[1:a]adelay=200|200[outa]", "[outa]"},
           {"two plain voices", plain, {"/s.wav", 60, "/m.wav", 61},
            "[1:a]anull[sys];[2:a]anull[mic];[sys][mic]amix=inputs=2:duration=longest:normalize=0[outa]", "[outa]"},
           {"outro only", outro, {none, 0, none, 0, none, "/o.mp3"},
            "[1:a]atrim=end=2,asetpts=PTS-STARTPTS,adelay=58000|58000[outa]", "[outa]"},
           {"music and outro", music_outro, {none, 0, none, 0, "/m.mp3", "/o.mp3"},
            "[1:a]aloop=loop=-1:size=2000000000,atrim=end=60,asetpts=PTS-STARTPTS[bgm];[2:a]atrim=end=2,asetpts=PTS-"
            "STARTPTS,adelay=58000|58000[outro];[bgm][outro]amix=inputs=2:duration=longest:normalize=0[outa]",
            "[outa]"},
           {"click only", click, {none, 0, none, 0, none, none, "/c.wav"}, "[1:a]volume=0.46[outa]", "[outa]"},
           {"plain voice and click", click, {"/s.wav", 60, none, 0, none, none, "/c.wav"},
            "[1:a]anull[pre_click];[2:a]volume=0.46[click];[pre_click][click]amix=inputs=2:duration=longest:"
            "normalize=0[outa]",
            "[outa]"},
       }) {
    const AudioPipeArgs args = build_pipe_audio_graph(c.options, c.tracks);
    EXPECT_EQ(args.filter_complex.value_or("(none)"), c.graph) << c.what;
    EXPECT_EQ(args.maps, (std::vector<std::string>{"-map", "0:v", "-map", c.audio_map})) << c.what;
  }
  EXPECT_TRUE(build_pipe_audio_graph(plain, {}).inputs.empty());
  AudioEditOptions open_length = plain;
  open_length.video_output_duration.reset();
  EXPECT_EQ(build_pipe_audio_graph(open_length, {"/s.wav", 60}).duration_args, (std::vector<std::string>{"-shortest"}));
}

TEST(PipeAudioGraph, UnderVoicesTheOtherTracksTakeTheVoicesFormat) {
  AudioEditOptions o = pipe_edits(4);
  o.background_music = BackgroundMusicConfig{true, "/m.mp3", 1, 0};
  o.outro_bgm = OutroBgmConfig{"/o.mp3", 2, 1, 0, 0};
  o.click_sound = ClickSoundConfig{"/c.mp3", 1};
  const std::string stereo = ",aformat=sample_rates=48000:channel_layouts=stereo";
  PipeTracks voice{"/s.wav", 4, std::nullopt, 0, "/m.mp3", "/o.mp3", "/c.mp3", TrackFormat{48000, 2}};
  const std::string g = graph_of(o, voice);
  EXPECT_NE(g.find("asetpts=PTS-STARTPTS" + stereo + "[bgm]"), std::string::npos) << g;
  EXPECT_NE(g.find(stereo + "[outro]"), std::string::npos) << g;
  EXPECT_NE(g.find("volume=1.00" + stereo + "[click]"), std::string::npos) << g;
  EXPECT_EQ(g.rfind("[1:a]anull[main];", 0), 0u) << g;  // the voice itself is left as it is

  // Without voices there is nothing to keep: each track stays as it was made.
  PipeTracks alone{std::nullopt, 0, std::nullopt, 0, "/m.mp3", std::nullopt, "/c.mp3", TrackFormat{48000, 2}};
  EXPECT_EQ(graph_of(o, alone).find("aformat"), std::string::npos) << graph_of(o, alone);

  const std::optional<TrackFormat> none;
  EXPECT_EQ(voice_mix_format(TrackFormat{48000, 2}, TrackFormat{44100, 1}), (TrackFormat{48000, 2}));
  EXPECT_EQ(voice_mix_format(TrackFormat{44100, 1}, TrackFormat{48000, 1}), (TrackFormat{48000, 1}));
  EXPECT_EQ(voice_mix_format(none, TrackFormat{44100, 1}), (TrackFormat{44100, 1}));
  EXPECT_EQ(voice_mix_format(none, none), none);
  EXPECT_EQ(to_voice_format(TrackFormat{44100, 1}), ",aformat=sample_rates=44100:channel_layouts=mono");
  EXPECT_EQ(to_voice_format(TrackFormat{48000, 6}), ",aformat=sample_rates=48000:channel_layouts=6c");
  EXPECT_EQ(to_voice_format(none), "");

  // Two voices are each brought to the mix's format first: the mixer would
  // otherwise take whichever layout it settles first.
  PipeTracks voices{"/s.wav", 4, "/m.wav", 4, std::nullopt, std::nullopt, std::nullopt, TrackFormat{48000, 2},
                    TrackFormat{48000, 2}, TrackFormat{44100, 1}};
  EXPECT_EQ(graph_of(pipe_edits(4), voices),
            "[1:a]aformat=sample_rates=48000:channel_layouts=stereo[sys];[2:a]pan=stereo|c0=c0|c1=c0,aformat=sample_rates="
            "48000:channel_layouts=stereo[mic];[sys][mic]amix=inputs=2:duration=longest:normalize=0[outa]");
  const std::string mono_mix = ",aformat=sample_rates=44100:channel_layouts=mono";
  for (const auto& [voice, mix, want] : std::vector<std::tuple<std::optional<TrackFormat>, std::optional<TrackFormat>, std::string>>{
           {TrackFormat{44100, 1}, TrackFormat{48000, 2}, "pan=stereo|c0=c0|c1=c0,aformat=sample_rates=48000:channel_layouts=stereo"},
           {TrackFormat{48000, 2}, TrackFormat{48000, 2}, "aformat=sample_rates=48000:channel_layouts=stereo"},
           {none, TrackFormat{48000, 2}, "aformat=sample_rates=48000:channel_layouts=stereo"},
           {TrackFormat{44100, 1}, TrackFormat{44100, 1}, mono_mix.substr(1)},
           {TrackFormat{48000, 1}, TrackFormat{48000, 6}, "aformat=sample_rates=48000:channel_layouts=6c"},
           {TrackFormat{48000, 2}, none, ""},
       }) {
    EXPECT_EQ(voice_into_mix(voice, mix), want);
  }
}

TEST(PipeAudioGraph, OffsetsAndMusicLength) {
  AudioEditOptions o = pipe_edits();
  o.audio_offset = 0.5;  // recorded: the system track started half a second late
  EXPECT_EQ(graph_of(o, {"/s.wav", 60}), "[1:a]adelay=500|500[outa]");
  o.audio_offset = -0.25;
  EXPECT_EQ(graph_of(o, {"/s.wav", 60}), "[1:a]atrim=start=0.250,asetpts=PTS-STARTPTS[outa]");
  EXPECT_EQ(align_voice(-5, 2, 60), (VoiceAlignment{0, 2}));
  EXPECT_EQ(align_voice(std::nullopt, 59.87, 60), (VoiceAlignment{130, 0}));

  // A shortened export: the music fills and fades at the end of the output, not of the source.
  AudioEditOptions cut = pipe_edits();
  cut.video_output_duration = 30;
  cut.background_music = BackgroundMusicConfig{true, "/m.mp3", 1, 3};
  EXPECT_EQ(graph_of(cut, {std::nullopt, 0, std::nullopt, 0, "/m.mp3"}),
            "[1:a]aloop=loop=-1:size=2000000000,atrim=end=30,asetpts=PTS-STARTPTS,afade=t=out:st=27:d=3[outa]");
}


// Runs the audio part of an export against a generated video stand-in for the pipe.
fs::path run_graph(const fs::path& dir, const AudioPipeArgs& args, double seconds) {
  const fs::path out = dir / "out.mp4";
  std::vector<std::string> cmd{"-f", "lavfi", "-i", "color=c=black:s=16x16:r=10:d=" + std::to_string(seconds)};
  cmd.insert(cmd.end(), args.inputs.begin(), args.inputs.end());
  if (args.filter_complex) cmd.insert(cmd.end(), {"-filter_complex", *args.filter_complex});
  cmd.insert(cmd.end(), args.maps.begin(), args.maps.end());
  cmd.insert(cmd.end(), {"-c:v", "libx264", "-preset", "ultrafast"});
  cmd.insert(cmd.end(), args.codec_args.begin(), args.codec_args.end());
  cmd.insert(cmd.end(), args.duration_args.begin(), args.duration_args.end());
  cmd.insert(cmd.end(), {"-y", out.string()});
  const ProbeResult r = test::run_ffmpeg(cmd);
  EXPECT_TRUE(r.exit.success()) << r.err;
  return out;
}

TEST(PipeAudioGraphOnFiles, FindsTracksAndReadsWavHeaders) {
  test::TempDir dir;
  const fs::path sys = test::make_wav(dir / "audio.wav", "sine=frequency=440:duration=2.5");
  test::write_file(dir / "garbage.wav", "RIFF....WAVEjunk");
  EXPECT_NEAR(*wav_header_duration(sys), 2.5, 1e-6);
  EXPECT_FALSE(wav_header_duration(dir / "garbage.wav"));

  AudioMuxConfig config;
  config.system_audio_path = sys.string();
  config.mic_audio_path = (dir / "missing.wav").string();
  config.edit_options = pipe_edits(3);
  config.edit_options.background_music = BackgroundMusicConfig{true, "http://example.invalid/a.mp3", 1, 0};
  config.edit_options.click_sound = ClickSoundConfig{(dir / "clicks.wav").string(), 1};
  auto tracks = find_pipe_tracks(config);
  ASSERT_TRUE(tracks) << tracks.error();
  EXPECT_EQ(tracks->system, sys.string());
  EXPECT_NEAR(tracks->system_duration, 2.5, 1e-6);
  EXPECT_EQ(tracks->voice_format, (TrackFormat{48000, 2}));
  // Another file's format comes from ffprobe.
  EXPECT_EQ(probe_audio_format(test::make_audio(dir / "voice.mp3", "sine=duration=0.5", 1, 44100)), (TrackFormat{44100, 1}));
  EXPECT_FALSE(probe_audio_format(dir / "garbage.wav"));
  EXPECT_FALSE(tracks->mic);
  EXPECT_FALSE(tracks->music);  // a URL is never handed to FFmpeg
  EXPECT_FALSE(tracks->click);

  // The click path's extension is checked before its existence.
  config.edit_options.click_sound = ClickSoundConfig{(dir / "clicks.m4b").string(), 1};
  EXPECT_EQ(find_pipe_tracks(config).error(),
            "Invalid file extension 'm4b'. Allowed: [\"aac\", \"mp3\", \"wav\", \"m4a\", \"ogg\", \"flac\"]");
}

TEST(PipeAudioGraphOnFiles, DelaysGapsAndMutesAreHeard) {
  test::TempDir dir;
  // The system track is 0.5 s short of the source: it must start 0.5 s late.
  const fs::path sys = test::make_wav(dir / "audio.wav", "sine=frequency=440:duration=3.5");
  AudioMuxConfig config;
  config.system_audio_path = sys.string();
  config.edit_options = pipe_edits(4);
  // Source 0-1 s, a 1 s gap on the timeline, then source 2-3 s; the second half muted
  // on the output clock from 2.2 s to 2.6 s.
  config.edit_options.segment_mappings = {{0, 1, 0, 1, 1}, {2, 3, 2, 3, 1}};
  config.edit_options.video_output_duration = 3;
  config.edit_options.volume_segments = {{2.2, 2.6, 0}};
  auto args = build_audio_args_for_pipe(config);
  ASSERT_TRUE(args) << args.error();
  const fs::path out = run_graph(dir.path(), *args, 3);
  EXPECT_NEAR(test::audio_seconds(out), 3, 0.1);
  const auto quiet = test::silences(out);
  ASSERT_EQ(quiet.size(), 3u) << args->filter_complex.value_or("");
  EXPECT_NEAR(quiet[0].first, 0, 0.05);  // alignment delay
  EXPECT_NEAR(quiet[0].second, 0.5, 0.05);
  EXPECT_NEAR(quiet[1].first, 1, 0.05);  // the timeline gap
  EXPECT_NEAR(quiet[1].second, 2, 0.05);
  EXPECT_NEAR(quiet[2].first, 2.2, 0.05);  // the muted segment
  EXPECT_NEAR(quiet[2].second, 2.6, 0.05);
}

TEST(PipeAudioGraphOnFiles, WorkedExampleMixRunsInFfmpeg) {
  test::TempDir dir;
  AudioMuxConfig config;
  config.system_audio_path = test::make_wav(dir / "audio.wav", "sine=frequency=440:duration=1.87").string();
  config.mic_audio_path = test::make_wav(dir / "mic_audio.wav", "sine=frequency=660:duration=1.5").string();
  config.edit_options = pipe_edits(2);
  config.edit_options.segment_mappings = {{0, 1, 0, 1, 1}, {1, 1.5, 1, 2, 2}};
  config.edit_options.video_output_duration = 1.5;
  config.edit_options.mic_audio_offset = -0.2;
  config.edit_options.background_music =
      BackgroundMusicConfig{true, test::make_wav(dir / "music.wav", "sine=frequency=220:duration=0.4").string(), 0.3, 0.5};
  config.edit_options.outro_bgm = OutroBgmConfig{test::make_wav(dir / "outro.wav", "sine=frequency=330:duration=1").string(), 0.5, 1, 0.1, 0.1};
  config.edit_options.click_sound = ClickSoundConfig{test::make_wav(dir / "clicks.wav", "sine=frequency=1000:duration=0.2").string(), 1};
  auto args = build_audio_args_for_pipe(config);
  ASSERT_TRUE(args) << args.error();
  EXPECT_EQ(args->inputs.size(), 10u);
  const fs::path out = run_graph(dir.path(), *args, 1.5);
  EXPECT_NEAR(test::audio_seconds(out), 1.5, 0.1);
  EXPECT_TRUE(test::silences(out, 0.05).empty());  // music loops under everything
}
}  // namespace
}  // namespace vantelor
