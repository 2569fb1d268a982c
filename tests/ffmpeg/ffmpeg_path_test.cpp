#include "ffmpeg/ffmpeg_path.h"
#include "base/path_quote.h"

#include "support/test_support.h"
#include "base/file_digest.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantelor {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::TempDir;

const char* kFakeVersion = "echo 'ffmpeg version fake'";

// A downloaded copy as the installer leaves it: the program and its digest record.
void install_trusted(const fs::path& program) {
  test::write_script(program, kFakeVersion);
  test::write_file(installed_digest_path(program), *sha256_file(program) + "\n");
}

struct Layout {
  TempDir root;
  FfmpegPlaces places() const {
    FfmpegPlaces p;
    p.executable_dir = root / "exe";
    p.local_data_dir = root / "data";
    p.current_dir = root / "cwd";
    p.project_dir = root / "project";
    return p;
  }
};

struct LookupCase {
  const char* name;
  std::function<void(const Layout&)> arrange;
  bool development;
  std::string expected;  // relative to the layout's root; "ffmpeg" is the bare name
  std::string log;
};

class Lookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, TakesTheFirstPlaceThatHoldsAnExecutableFile) {
  const LookupCase& c = GetParam();
  Layout layout;
  c.arrange(layout);
  FfmpegPlaces places = layout.places();
  places.development = c.development;
  test::LogCapture logs;
  const fs::path found = find_program_path("ffmpeg", places);
  const fs::path expected = c.expected == "ffmpeg" ? fs::path("ffmpeg") : layout.root.path() / c.expected;
  EXPECT_EQ(found, expected);
  EXPECT_TRUE(logs.contains(c.log)) << c.log;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Lookup,
    ::testing::Values(
        LookupCase{"SidecarBeatsDownloaded",
                   [](const Layout& l) {
                     test::write_script(l.root / "exe/ffmpeg", kFakeVersion);
                     install_trusted(l.root / "data/bin/ffmpeg");
                   },
                   false, "exe/ffmpeg", "Using sidecar FFmpeg: \"" + std::string("")},
        LookupCase{"DirectoryIsNotFound",
                   [](const Layout& l) {
                     fs::create_directories(l.root / "exe/ffmpeg");
                     install_trusted(l.root / "data/bin/ffmpeg");
                   },
                   false, "data/bin/ffmpeg", "Using downloaded FFmpeg: "},
        LookupCase{"NonExecutableFileIsNotFound",
                   [](const Layout& l) {
                     test::write_file(l.root / "exe/ffmpeg", "#!/bin/sh\n", false);
                     test::write_script(l.root / "exe/bin/ffmpeg", kFakeVersion);
                   },
                   false, "exe/bin/ffmpeg", "Using bundled FFmpeg: "},
        LookupCase{"DownloadedWithoutRecordIsSkipped",
                   [](const Layout& l) { test::write_script(l.root / "data/bin/ffmpeg", kFakeVersion); }, false,
                   "ffmpeg", "Using FFmpeg from system PATH"},
        LookupCase{"DownloadedChangedSinceInstallIsSkipped",
                   [](const Layout& l) {
                     install_trusted(l.root / "data/bin/ffmpeg");
                     test::write_script(l.root / "data/bin/ffmpeg", "echo replaced");
                   },
                   false, "ffmpeg", "does not match the digest recorded at install"},
        LookupCase{"DevelopmentTreeIgnoredInRelease",
                   [](const Layout& l) { test::write_script(l.root / "cwd/bin/ffmpeg", kFakeVersion); }, false,
                   "ffmpeg", "Using FFmpeg from system PATH"},
        LookupCase{"DevelopmentTreeInOrder",
                   [](const Layout& l) {
                     test::write_script(l.root / "cwd/bin/ffmpeg", kFakeVersion);
                     test::write_script(l.root / "cwd/bin/ffmpeg-x86_64-unknown-linux-gnu", kFakeVersion);
                     test::write_script(l.root / "project/bin/ffmpeg", kFakeVersion);
                   },
                   true, "cwd/bin/ffmpeg-x86_64-unknown-linux-gnu", "Using bundled FFmpeg: "},
        LookupCase{"ProjectDirectoryLast",
                   [](const Layout& l) { test::write_script(l.root / "project/bin/ffmpeg", kFakeVersion); }, true,
                   "project/bin/ffmpeg", "Using bundled FFmpeg: "},
        LookupCase{"NothingFoundGivesTheBareName", [](const Layout&) {}, true, "ffmpeg",
                   "Using FFmpeg from system PATH"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LookupLive, SeesACopyInstalledWhileRunning) {
  Layout layout;
  FfmpegPlaces places = layout.places();
  EXPECT_EQ(find_program_path("ffmpeg", places), fs::path("ffmpeg"));
  install_trusted(layout.root / "data/bin/ffmpeg");
  EXPECT_EQ(find_program_path("ffmpeg", places), layout.root / "data/bin/ffmpeg");
  EXPECT_EQ(find_program_path("ffprobe", places), fs::path("ffprobe"));
}

TEST(QuotePath, EscapesBackslashesQuotesAndControls) {
  EXPECT_EQ(quoted_path("/a\\b\"c\nd\x01"), "\"/a\\\\b\\\"c\\nd\\u{1}\"");
}

struct VersionCase {
  const char* name;
  std::string script;
  std::string version;  // the answer, or the error text
  bool ok;
};

class VersionProbe : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionProbe, AnswersTheFirstLineOrTheFailure) {
  const VersionCase& c = GetParam();
  TempDir dir;
  const fs::path ffmpeg = test::write_script(dir / "ffmpeg", c.script);
  const auto version = get_ffmpeg_version(ffmpeg, 500ms);
  ASSERT_EQ(version.ok(), c.ok) << version.error();
  if (c.ok) {
    EXPECT_EQ(*version, c.version);
  } else {
    std::string expected = c.version;
    const auto at = expected.find("$PATH");
    if (at != std::string::npos) expected.replace(at, 5, quoted_path(ffmpeg));
    EXPECT_EQ(version.error(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, VersionProbe,
    ::testing::Values(
        VersionCase{"WindowsLineEnds", "printf 'ffmpeg version 9\\r\\nbuilt with gcc\\r\\n'", "ffmpeg version 9", true},
        VersionCase{"SilentSuccessIsUnknown", "exit 0", "unknown", true},
        VersionCase{"StderrIsNotRead", "echo 'ffmpeg version x' >&2", "unknown", true},
        VersionCase{"Garbage", "printf '\\377\\376 v\\n'", "\xEF\xBF\xBD\xEF\xBF\xBD v", true},
        VersionCase{"ExitCodeOne", "echo 'ffmpeg version 9'; exit 1", "FFmpeg returned error: ExitStatus(ExitStatus(1))",
                    false},
        VersionCase{"Hangs", "exec sleep 30", "FFmpeg at $PATH did not answer within 0.5 s", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersionProbeStart, NotExecutableCannotStart) {
  TempDir dir;
  test::write_file(dir / "ffmpeg", "#!/bin/sh\n", false);
  const auto version = get_ffmpeg_version(dir / "ffmpeg");
  ASSERT_FALSE(version);
  EXPECT_EQ(version.error(), "Failed to run FFmpeg at " + quoted_path(dir / "ffmpeg") + ": Permission denied (os error 13)");
}

TEST(VersionProbeStart, RealFfmpeg) {
  const auto version = get_ffmpeg_version("/usr/bin/ffmpeg");
  ASSERT_TRUE(version) << version.error();
  EXPECT_EQ(version->rfind("ffmpeg version ", 0), 0u) << *version;
}

// The commands' bodies use the system's places: the data folder and PATH come from
// the environment, and the test binary's folder holds no FFmpeg.
struct SystemPlaces {
  TempDir dir;
  test::ScopedEnv data{"LOCALAPPDATA", (dir / "data").string()};
  test::ScopedEnv path{"PATH", (dir / "bin").string() + ":/usr/bin:/bin"};
  void fake_ffmpeg(const std::string& body) { test::write_script(dir / "bin/ffmpeg", body); }
};

TEST(CheckFfmpeg, AnswersPerOutcome) {
  SystemPlaces sys;
  {
    test::ScopedEnv no_path("PATH", (sys.dir / "bin").string());
    const auto missing = check_ffmpeg();
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "FFmpeg not found: \"ffmpeg\". Error: No such file or directory (os error 2). Please ensure FFmpeg is "
              "bundled or in your PATH.");
    const FfmpegStatus info = get_ffmpeg_info();
    EXPECT_EQ(to_json_value(info).dump(), R"({"installed":false,"version":null,"path":"ffmpeg"})");
  }
  sys.fake_ffmpeg("exit 1");
  EXPECT_EQ(check_ffmpeg().error(), "FFmpeg command failed");
  sys.fake_ffmpeg("exit 0");
  EXPECT_EQ(*check_ffmpeg(), "Unknown version");
  EXPECT_EQ(to_json_value(get_ffmpeg_info()).dump(), R"({"installed":true,"version":"unknown","path":"ffmpeg"})");
  sys.fake_ffmpeg("exec sleep 30");
  const auto hung = check_ffmpeg(300ms);
  ASSERT_FALSE(hung);
  EXPECT_EQ(hung.error(), "FFmpeg command failed: no answer within 0.3 s");
}

TEST(CheckFfmpeg, DownloadedCopyIsUsedAndReported) {
  SystemPlaces sys;
  install_trusted(sys.dir / "data/Vantelor/bin/ffmpeg");
  test::LogCapture logs;
  EXPECT_EQ(*check_ffmpeg(), "ffmpeg version fake");
  EXPECT_TRUE(logs.contains("FFmpeg found: ffmpeg version fake"));
  const FfmpegStatus info = get_ffmpeg_info();
  EXPECT_EQ(info.path, (sys.dir / "data/Vantelor/bin/ffmpeg").string());
  EXPECT_EQ(logs.count("Using downloaded FFmpeg: "), 3u);  // one per lookup: check, then info's two
}

}  // namespace
}  // namespace vantelor
