#include "export/media_commands.h"

#include "export/export_paths.h"

#include "export/export_fixture.h"
#include "support/log_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

fs::path make_video(const fs::path& path, bool with_audio) {
  std::vector<std::string> args{"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=1"};
  if (with_audio) args.insert(args.end(), {"-f", "lavfi", "-i", "sine=duration=1"});
  args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
  if (with_audio) args.insert(args.end(), {"-c:a", "aac"});
  args.insert(args.end(), {"-y", path.string()});
  const ProbeResult r = test::run_ffmpeg(args);
  EXPECT_TRUE(r.exit.success()) << r.err;
  return path;
}

// A recordings root of its own with one capture folder ("cap") in it.
struct Recordings {
  test::TempDir top;
  fs::path root = top / "Recordings";
  fs::path dir = root / "cap";
  FileAccess access{top.path(), root, nullptr, {}};
  Recordings() { fs::create_directories(dir); }
};

TEST(MediaCommands, MuxAudioReplacesItsWorkingVideo) {
  test::LogCapture log;
  const Recordings rec;
  const fs::path& dir = rec.dir;
  const fs::path video = make_video(temp_video_path((dir / "out.mp4").string()), false);
  const fs::path audio = test::make_wav(dir / "a.wav", "sine=duration=2");
  test::write_file(dir / "out.mp4", "previous good file");
  EXPECT_EQ(mux_audio(video.string(), (dir / "nothing.wav").string(), (dir / "out.mp4").string(), rec.access).error(),
            "Input file not found: " + (dir / "nothing.wav").string());
  EXPECT_EQ(test::read_file(dir / "out.mp4"), "previous good file");
  auto muxed = mux_audio(video.string(), audio.string(), (dir / "out.mp4").string(), rec.access);
  ASSERT_TRUE(muxed) << muxed.error();
  const auto probe = test::probe_streams(dir / "out.mp4");
  ASSERT_TRUE(test::stream_of(probe, "audio"));
  EXPECT_EQ((*test::stream_of(probe, "audio"))["codec_name"], "aac");
  EXPECT_NEAR(test::audio_seconds(dir / "out.mp4"), 1, 0.1);  // the shorter stream
  EXPECT_FALSE(fs::exists(video));
  EXPECT_FALSE(fs::exists(dir / "out.partial.mp4"));
  EXPECT_TRUE(test::logged_under_export_target(log.all(), "Muxing audio: "));
  EXPECT_TRUE(test::logged_under_export_target(log.all(), "Audio muxing completed: "));
}

TEST(MediaCommands, WhichVideosCountAsWorkingFiles) {
  const Recordings rec;
  const std::string uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
  struct Case {
    fs::path path;
    bool working;
  };
  for (const Case& c : {Case{rec.dir / ("out.temp_video." + uuid + ".mp4"), true},
                        Case{rec.dir / "sub" / ("out.temp_video." + uuid + ".mov"), true},
                        Case{rec.dir / "recording.mp4", false},
                        Case{rec.dir / "webcam.mp4", false},
                        Case{rec.dir / "out.mp4", false},
                        Case{rec.dir / ("out.temp_video." + uuid + ".mp4.x"), false},
                        Case{rec.dir / "out.temp_video.0F8FAD5B-D9CB-469F-A165-70867728950E.mp4", false},
                        Case{rec.root / ("out.temp_video." + uuid + ".mp4"), false},  // not in a capture folder
                        Case{rec.top / ("out.temp_video." + uuid + ".mp4"), false}}) {
    EXPECT_EQ(is_working_video(c.path, rec.root), c.working) << c.path;
  }
}

TEST(MediaCommands, ExtractAudioNamesItsCause) {
  test::LogCapture log;
  const Recordings rec;
  const fs::path& dir = rec.dir;
  const fs::path silent = make_video(dir / "silent.mp4", false);
  EXPECT_EQ(extract_audio(silent.string(), (dir / "a.aac").string(), rec.access).error(), "No audio track");
  test::write_file(dir / "broken.mp4", "not a video");
  const std::string broken = extract_audio((dir / "broken.mp4").string(), (dir / "a.aac").string(), rec.access).error();
  EXPECT_EQ(broken.rfind("Audio extraction failed: ", 0), 0u) << broken;
  EXPECT_NE(broken.find("Invalid data found"), std::string::npos) << broken;
  const fs::path sound = make_video(dir / "sound.mp4", true);
  auto extracted = extract_audio(sound.string(), (dir / "a.m4a").string(), rec.access);
  ASSERT_TRUE(extracted) << extracted.error();
  EXPECT_TRUE(fs::exists(sound));
  EXPECT_NEAR(test::audio_seconds(dir / "a.m4a"), 1, 0.1);
  for (const char* line : {"Extracting audio from: ", "Audio extraction failed (might not have audio): ",
                           "Audio extracted: "}) {
    EXPECT_TRUE(test::logged_under_export_target(log.all(), line)) << line;
  }
}

TEST(MediaCommands, CompressVideo) {
  EXPECT_EQ(build_compress_args("file:/in.mp4", "/out.mp4", CompressionRow::Windows),
            (std::vector<std::string>{"-i", "file:/in.mp4", "-c:v", "h264_mf", "-q:v", "65", "-c:a", "copy", "-y",
                                      "/out.mp4"}));
  EXPECT_EQ(choose_compression_row("ffmpeg"), CompressionRow::Libx264);

  test::LogCapture log;
  const Recordings rec;
  const fs::path& dir = rec.dir;
  const fs::path input = make_video(dir / "clip.mp4", true);
  fs::create_directories(dir / "sub");
  // An alias of the input must not become FFmpeg's output.
  EXPECT_EQ(compress_video(input.string(), (dir / "sub/../clip.mp4").string(), 10, [](const ExportProgress&) {},
                           rec.access)
                .error(),
            "Output file is the same file as the input: " + (dir / "sub/../clip.mp4").string());

  std::vector<ExportProgress> events;
  auto done = compress_video(input.string(), (dir / "clip_compressed.mp4").string(), 5,
                             [&](const ExportProgress& p) { events.push_back(p); }, rec.access);
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ(*done, (dir / "clip_compressed.mp4").string());
  EXPECT_TRUE(fs::exists(input));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().stage, "complete");
  EXPECT_EQ(events.back().percentage, 100.0f);
  for (std::size_t i = 0; i + 1 < events.size(); ++i) EXPECT_LE(events[i].percentage, 99.0f);
  EXPECT_EQ((*test::stream_of(test::probe_streams(dir / "clip_compressed.mp4"), "video"))["codec_name"], "h264");
  EXPECT_TRUE(test::logged_under_export_target(log.all(), "[CompressVideo] Starting compression: "));
  EXPECT_TRUE(test::logged_under_export_target(log.all(), "[CompressVideo] Compression completed: "));
}

}  // namespace
}  // namespace vantelor
