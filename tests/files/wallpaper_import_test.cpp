// Importing a picked picture into a capture folder, on pictures made by FFmpeg:
// sizes, stored names and bytes, the error kinds, idempotence and the id check.
#include "base/file_digest.h"
#include "files/image_codec.h"
#include "files/wallpaper_import.h"
#include "support/core_process.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <regex>

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using Kind = ImportError::Kind;

std::string slurp_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void put_file(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// One still picture of the given size from FFmpeg's test source.
fs::path make_picture(const fs::path& dir, const std::string& name, int w, int h, const std::string& codec = "") {
  const fs::path out = dir / name;
  const std::string cmd = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=s=" + std::to_string(w) + "x" +
                          std::to_string(h) + " -frames:v 1 " + codec + " -f image2 '" + out.string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return out;
}

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A PNG whose header claims a size, then an empty data chunk: no pixel follows.
std::string png_header_claiming(std::uint32_t w, std::uint32_t h) {
  const std::string ihdr = "IHDR" + be32(w) + be32(h) + std::string("\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr)) + be32(0) + "IDAT" +
         be32(crc32("IDAT"));
}

class WallpaperImportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    media_ = new fs::path(test::make_temp_dir("wallpaper-media"));
    make_picture(*media_, "big.jpg", 5000, 3000);
    make_picture(*media_, "exact.png", 2560, 1600);
    make_picture(*media_, "square.webp", 3000, 3000, "-c:v libwebp");
    make_picture(*media_, "small.jpg", 320, 200);
    make_picture(*media_, "small.png", 64, 48);
    // The smallest GIF: header, a 1 x 1 screen, no frames.
    put_file(*media_ / "anim.gif", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*media_);
    delete media_;
  }
  void SetUp() override {
    dir_ = test::make_temp_dir("wallpaper");
    recordings_ = dir_ / "Recordings";
    fs::create_directories(recordings_ / "cap");
  }
  void TearDown() override { fs::remove_all(dir_); }

  WallpaperImport run(const fs::path& src, const std::string& id = "cap") {
    return import_custom_wallpaper(recordings_, id, src.string());
  }
  ImportedWallpaper imported(const fs::path& src) {
    auto r = run(src);
    if (auto* e = std::get_if<ImportError>(&r)) {
      ADD_FAILURE() << import_error_kind_name(e->kind) << ": " << e->message.value_or("");
      return {};
    }
    return std::get<ImportedWallpaper>(r);
  }
  ImportError failed(const fs::path& src, const std::string& id = "cap") {
    auto r = run(src, id);
    if (auto* e = std::get_if<ImportError>(&r)) return *e;
    ADD_FAILURE() << "imported " << src;
    return {Kind::WriteFailed, std::nullopt};
  }
  fs::path stored(const ImportedWallpaper& w) { return recordings_ / "cap" / w.relative_path; }

  static fs::path* media_;
  fs::path dir_, recordings_;
};
fs::path* WallpaperImportTest::media_ = nullptr;

TEST_F(WallpaperImportTest, SizesNamesAndStoredBytes) {
  const std::regex name(R"(backgrounds/custom-[0-9a-f]{12}\.(jpg|png|webp))");

  const auto big = imported(*media_ / "big.jpg");
  EXPECT_EQ(std::tie(big.width, big.height, big.downsampled), std::make_tuple(2560u, 1536u, true));
  EXPECT_TRUE(std::regex_match(big.relative_path, name)) << big.relative_path;
  EXPECT_EQ(fs::path(big.relative_path).extension(), ".jpg");
  const std::string big_bytes = slurp_file(stored(big));
  EXPECT_EQ(sniff_image_kind(big_bytes), ImageKind::Jpeg);
  // The name follows from the stored bytes.
  Sha256 digest;
  digest.update(big_bytes.data(), big_bytes.size());
  EXPECT_EQ(big.relative_path, "backgrounds/custom-" + digest.hex().substr(0, 12) + ".jpg");

  const auto exact = imported(*media_ / "exact.png");
  EXPECT_EQ(std::tie(exact.width, exact.height, exact.downsampled), std::make_tuple(2560u, 1600u, false));
  EXPECT_EQ(slurp_file(stored(exact)), slurp_file(*media_ / "exact.png"));  // byte for byte

  const auto square = imported(*media_ / "square.webp");
  EXPECT_EQ(std::tie(square.width, square.height, square.downsampled), std::make_tuple(2560u, 2560u, true));
  EXPECT_EQ(fs::path(square.relative_path).extension(), ".png");
  EXPECT_EQ(sniff_image_kind(slurp_file(stored(square))), ImageKind::Png);

  // Capital extensions are accepted; the sniffed content decides the stored kind.
  fs::copy_file(*media_ / "small.jpg", dir_ / "Photo.JPEG");
  fs::copy_file(*media_ / "small.jpg", dir_ / "really-a-jpeg.png");
  for (const char* src : {"Photo.JPEG", "really-a-jpeg.png"}) {
    const auto w = imported(dir_ / src);
    EXPECT_EQ(fs::path(w.relative_path).extension(), ".jpg") << src;
    EXPECT_EQ(std::tie(w.width, w.height), std::make_tuple(320u, 200u)) << src;
  }
}

TEST_F(WallpaperImportTest, ImportingTwiceWritesOnce) {
  const auto first = imported(*media_ / "small.png");
  struct stat before {};
  ASSERT_EQ(::stat(stored(first).c_str(), &before), 0);
  const auto second = imported(*media_ / "small.png");
  struct stat after {};
  ASSERT_EQ(::stat(stored(second).c_str(), &after), 0);
  EXPECT_EQ(first.relative_path, second.relative_path);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(recordings_ / "cap" / "backgrounds")) names.push_back(e.path().filename());
  EXPECT_EQ(names.size(), 1u) << "no temporary file is left";
}

TEST_F(WallpaperImportTest, ErrorKinds) {
  const std::string png_bytes = slurp_file(*media_ / "small.png");
  put_file(dir_ / "truncated.png", png_bytes.substr(0, png_bytes.size() / 2));
  put_file(dir_ / "huge.png", png_header_claiming(60000, 60000));
  put_file(dir_ / "empty.png", "");
  fs::copy_file(*media_ / "anim.gif", dir_ / "gif-inside.png");
  fs::copy_file(*media_ / "small.png", dir_ / "noextension");
  // Sparse files at the size limit: one passes to decoding, one byte more is
  // refused from its metadata (unreadable, so a read would fail differently).
  for (const auto& [file, size] : {std::pair{"limit.png", kMaxWallpaperSourceBytes},
                                   std::pair{"over.png", kMaxWallpaperSourceBytes + 1}}) {
    put_file(dir_ / file, png_header_claiming(10, 10));
    fs::resize_file(dir_ / file, size);
  }
  ::chmod((dir_ / "over.png").c_str(), 0);

  struct Case {
    std::string src;
    Kind kind;
    std::string message;  // "" when any message will do
  };
  for (const Case& c : {
           Case{(*media_ / "anim.gif").string(), Kind::UnsupportedFormat, ""},
           Case{(dir_ / "gif-inside.png").string(), Kind::UnsupportedFormat, ""},
           Case{(dir_ / "noextension").string(), Kind::UnsupportedFormat, ""},
           Case{(dir_ / "empty.png").string(), Kind::UnsupportedFormat, ""},
           Case{(dir_ / "over.png").string(), Kind::UnsupportedFormat, ""},
           Case{(dir_ / "missing.png").string(), Kind::FileNotReadable, "No such file or directory (os error 2)"},
           Case{(dir_ / "truncated.png").string(), Kind::DecodeError, ""},
           Case{(dir_ / "limit.png").string(), Kind::DecodeError, ""},
           Case{(dir_ / "huge.png").string(), Kind::DecodeError, "Memory limit exceeded"},
       }) {
    const ImportError e = failed(c.src);
    EXPECT_STREQ(import_error_kind_name(e.kind), import_error_kind_name(c.kind)) << c.src;
    EXPECT_EQ(e.message.has_value(), c.kind != Kind::UnsupportedFormat) << c.src;
    if (!c.message.empty()) {
      EXPECT_EQ(e.message.value_or("").rfind(c.message, 0), 0u) << c.src << ": " << e.message.value_or("");
    }
  }
  EXPECT_FALSE(fs::exists(recordings_ / "cap" / "backgrounds"));
}

TEST_F(WallpaperImportTest, TheRecordingIdMustNameAnExistingCapture) {
  for (const char* id : {"../../escape", "missing-capture", ""}) {
    const ImportError e = failed(*media_ / "small.png", id);
    EXPECT_STREQ(import_error_kind_name(e.kind), "WriteFailed") << id;
    EXPECT_TRUE(e.message.has_value()) << id;
  }
  EXPECT_FALSE(fs::exists(dir_ / "escape"));
  EXPECT_FALSE(fs::exists(recordings_ / "missing-capture"));
}

TEST(WallpaperDownscale, KeepsTheProportion) {
  struct Case {
    std::uint32_t w, h;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> out;
  };
  for (const Case& c : {Case{2560, 2560, std::nullopt}, Case{5000, 3000, std::pair{2560u, 1536u}},
                        Case{3000, 5000, std::pair{1536u, 2560u}}, Case{2561, 1000, std::pair{2560u, 1000u}}}) {
    const auto r = wallpaper_downscale(c.w, c.h);
    ASSERT_EQ(r.has_value(), c.out.has_value()) << c.w << "x" << c.h;
    if (r) {
      EXPECT_EQ(std::pair(r->width, r->height), *c.out) << c.w << "x" << c.h;
    }
  }
}

}  // namespace
}  // namespace vantelor
