#include "session/session_fixture.h"
#include "support/test_support.h"

#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <random>

namespace vantelor::test {
namespace {

HttpReply send_slice(const CoreProcess& core, const std::string& id, const std::string& offset,
                     const std::string& bytes) {
  HttpCall call;
  call.target = "/ipc/append_webcam_chunk";
  call.body = bytes;
  call.headers = {{"Content-Type", "application/octet-stream"}, {"x-recording-id", id}, {"x-chunk-offset", offset}};
  return core.request(call);
}

// Top-level box types of an MP4, in file order.
std::vector<std::string> top_level_boxes(const std::string& data) {
  std::vector<std::string> boxes;
  std::uint64_t pos = 0;
  while (pos + 8 <= data.size()) {
    std::uint64_t size = 0;
    for (int i = 0; i < 4; ++i) size = (size << 8) | static_cast<unsigned char>(data[pos + i]);
    boxes.push_back(data.substr(pos + 4, 4));
    if (size < 8) break;
    pos += size;
  }
  return boxes;
}

class WebcamUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.core.started());
    auto started = s.start(monitor_options());
    id = started.first;
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(s.wait_for_frames()) << s.core.log();
    const HttpReply stopped = s.stop(id);
    ASSERT_EQ(stopped.status, 200) << stopped.body;
    folder = s.root() / id;
  }

  HttpReply save(const std::string& mime, std::uint64_t total, OJson offset = 120) {
    return s.core.invoke("save_webcam_blob",
                         {{"recordingId", id}, {"mimeType", mime}, {"totalBytes", total}, {"webcamStartOffsetMs", offset}});
  }

  SessionCore s;
  std::string id;
  fs::path folder;
};

TEST_F(WebcamUpload, SlicesOfAWebmEndAsFastStartH264WithItsTiming) {
  const fs::path webm = s.core.home() / "cam.webm";
  run_output("ffmpeg -v error -f lavfi -i testsrc=size=320x240:rate=30 -f lavfi -i sine=frequency=440 -t 2 "
             "-c:v libvpx -b:v 400k -c:a libopus -y '" + webm.string() + "'");
  const std::string video = read_text(webm);
  ASSERT_GT(video.size(), 3u * 16384);
  const std::size_t slice = 16384;  // several slices, the last one short
  for (std::size_t off = 0; off < video.size(); off += slice) {
    const HttpReply r = send_slice(s.core, id, std::to_string(off), video.substr(off, slice));
    ASSERT_EQ(r.status, 200) << r.body;
  }
  const HttpReply saved = save("video/webm;codecs=vp8,opus", video.size());
  ASSERT_EQ(saved.status, 200) << saved.body << s.core.log();
  EXPECT_EQ(saved.json(), (folder / "webcam.mp4").string());

  const std::string info = probe(folder / "webcam.mp4", "stream=codec_name");
  EXPECT_NE(info.find("codec_name=h264"), std::string::npos) << info;
  const auto boxes = top_level_boxes(read_text(folder / "webcam.mp4"));
  const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
  const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
  ASSERT_NE(moov, boxes.end());
  EXPECT_LT(moov, mdat) << "the index must come before the media";

  const OJson sync = OJson::parse(read_text(folder / "track_sync.json"));
  EXPECT_EQ(sync.size(), 9u);
  EXPECT_EQ(sync["webcam_start_offset_ms"], 120);
  EXPECT_GE(sync["webcam_duration_ms"].get<std::uint64_t>(), 1900u);
  EXPECT_EQ(sync.begin().key(), "reference_timestamp_ms");
  for (const char* gone : {"webcam_upload.part", "webcam_temp.webm", "webcam.mp4.tmp", "track_sync.json.tmp"}) {
    EXPECT_FALSE(fs::exists(folder / gone)) << gone;
  }

  // A second save with no offset clears the one stored before.
  const std::string mp4 = read_text(folder / "webcam.mp4");
  ASSERT_EQ(send_slice(s.core, id, "0", mp4).status, 200);
  ASSERT_EQ(save("video/mp4", mp4.size(), nullptr).status, 200);
  EXPECT_TRUE(OJson::parse(read_text(folder / "track_sync.json"))["webcam_start_offset_ms"].is_null());
}

// Slices of every size, sent back to back on one connection without waiting for
// the answers: each body is taken whole, and the bytes after it begin the next request.
TEST_F(WebcamUpload, PipelinedSlicesOfEverySizeArriveIntact) {
  std::mt19937 rng(11);
  std::string video(6u << 20, '\0');
  for (char& c : video) c = static_cast<char>(rng());
  const std::size_t sizes[] = {100, 300 * 1024, 1, (1u << 20) - 7, 4u << 20, 256 * 1024};
  std::string wire;
  std::size_t off = 0;
  for (std::size_t size : sizes) {
    size = std::min(size, video.size() - off);
    wire += "POST /ipc/append_webcam_chunk HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(s.core.port()) +
            "\r\nX-Vantelor-Token: " + s.core.token() +
            "\r\nContent-Type: application/octet-stream\r\nx-recording-id: " + id +
            "\r\nx-chunk-offset: " + std::to_string(off) + "\r\nContent-Length: " + std::to_string(size) +
            "\r\n\r\n" + video.substr(off, size);
    off += size;
  }
  namespace net = boost::asio;
  namespace http = boost::beast::http;
  net::io_context io;
  boost::beast::tcp_stream stream(io);
  stream.expires_after(std::chrono::seconds(60));
  stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), s.core.port()));
  net::write(stream, net::buffer(wire));
  boost::beast::flat_buffer buffer;
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    ASSERT_EQ(res.result_int(), 200u) << "slice " << i << ": " << res.body();
  }
  const std::string part = read_text(folder / "webcam_upload.part");
  ASSERT_EQ(part.size(), off);
  EXPECT_TRUE(part == video.substr(0, off));
}

TEST_F(WebcamUpload, BadSlicesAndSizesGiveTheirTexts) {
  const std::string part = (folder / "webcam_upload.part").string();
  EXPECT_EQ(save("video/webm", 10).json().get<std::string>().rfind("Webcam upload not found at \"" + part + "\": ", 0),
            0u);

  // Only the first slice makes the file.
  EXPECT_EQ(send_slice(s.core, id, "8", "ijkl").json().get<std::string>().rfind("Failed to open webcam upload ", 0), 0u);
  EXPECT_FALSE(fs::exists(part));

  ASSERT_EQ(send_slice(s.core, id, "0", "abcd").status, 200);
  EXPECT_EQ(send_slice(s.core, id, "+4", "efgh").status, 200);
  // A slice sent twice, and one past a gap, do not continue the upload; what arrived
  // stays, so sending the right slice continues it.
  for (const auto& [offset, bytes] : {std::pair<std::string, std::string>{"4", "efgh"}, {"12", "mnop"}}) {
    EXPECT_EQ(send_slice(s.core, id, offset, bytes).json(),
              "Webcam chunk at byte " + offset + " does not continue the upload, which has 8 bytes");
    EXPECT_EQ(read_text(part), "abcdefgh") << offset;
  }
  EXPECT_EQ(send_slice(s.core, id, "8", "ijkl").status, 200);
  EXPECT_EQ(send_slice(s.core, id, "12", "mnop").status, 200);
  EXPECT_EQ(read_text(part), "abcdefghijklmnop");
  // A save that counts more than arrived keeps the upload for the slices still missing.
  EXPECT_EQ(save("video/webm", 17).json(), "Webcam upload is incomplete: 16 of 17 bytes arrived");
  EXPECT_EQ(read_text(part), "abcdefghijklmnop");

  const std::pair<std::string, std::string> offsets[] = {
      {"", "Invalid x-chunk-offset header: cannot parse integer from empty string"},
      {"-1", "Invalid x-chunk-offset header: invalid digit found in string"},
      {"1e3", "Invalid x-chunk-offset header: invalid digit found in string"},
      {"18446744073709551616", "Invalid x-chunk-offset header: number too large to fit in target type"},
  };
  for (const auto& [offset, text] : offsets) EXPECT_EQ(send_slice(s.core, id, offset, "x").json(), text) << offset;

  HttpCall no_offset;
  no_offset.target = "/ipc/append_webcam_chunk";
  no_offset.body = "x";
  no_offset.headers = {{"Content-Type", "application/octet-stream"}, {"x-recording-id", id}};
  EXPECT_EQ(s.core.request(no_offset).json(), "Missing x-chunk-offset header");

  // A JSON body is taken only as a list of bytes.
  EXPECT_EQ(s.core.invoke("append_webcam_chunk", OJson::array({1, 2, 3}),
                          {{"x-recording-id", id}, {"x-chunk-offset", "0"}}).status, 200);
  EXPECT_EQ(fs::file_size(part), 3u);
  EXPECT_EQ(s.core.invoke("append_webcam_chunk", OJson::object(), {{"x-recording-id", id}, {"x-chunk-offset", "0"}})
                .json().get<std::string>().rfind("append_webcam_chunk expects a binary body: ", 0), 0u);

  // Ids are checked before any path is built, and only a stopped capture takes uploads.
  EXPECT_EQ(send_slice(s.core, "..%2Fescape", "0", "x").json(), "Invalid recording ID: contains invalid characters");
  EXPECT_EQ(send_slice(s.core, "other", "0", "x").json().get<std::string>().rfind("Webcam upload refused: ", 0), 0u);
}

// A slice that reaches the file only in part (here the file size limit stops it,
// as a full disk would) is cut back to where it began, so sending the slice again,
// or in smaller pieces, continues the upload.
TEST(WebcamUploadLimits, ASliceWrittenInPartIsCutBackAndCanBeSentAgain) {
  const ScopedFileSizeLimit limit(1 << 20);
  SessionCore s;
  ASSERT_TRUE(s.core.started());
  const std::string id = s.start(monitor_options()).first;
  ASSERT_FALSE(id.empty());
  ASSERT_EQ(s.stop(id).status, 200) << s.core.log();
  const fs::path part = s.root() / id / "webcam_upload.part";
  const std::string first(512 << 10, 'a'), large(1 << 20, 'b'), rest(256 << 10, 'c');
  ASSERT_EQ(send_slice(s.core, id, "0", first).status, 200);
  EXPECT_EQ(send_slice(s.core, id, std::to_string(first.size()), large).json(),
            "Failed to write webcam chunk: File too large (os error 27)");
  EXPECT_EQ(fs::file_size(part), first.size());
  ASSERT_EQ(send_slice(s.core, id, std::to_string(first.size()), rest).status, 200);
  EXPECT_TRUE(read_text(part) == first + rest);
}

TEST_F(WebcamUpload, OnlyTheCaptureStoppedLastTakesUploads) {
  const std::string first = id;
  const std::string second = s.start(monitor_options()).first;
  ASSERT_FALSE(second.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  ASSERT_EQ(s.stop(second).status, 200);
  EXPECT_EQ(send_slice(s.core, first, "0", "x").json().get<std::string>().rfind("Webcam upload refused: ", 0), 0u);
  EXPECT_EQ(send_slice(s.core, second, "0", "x").status, 200);
}

TEST_F(WebcamUpload, AFailedConversionKeepsTheUpload) {
  const std::string junk(5000, 'j');
  ASSERT_EQ(send_slice(s.core, id, "0", junk).status, 200);
  const HttpReply r = save("video/webm", junk.size());
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.json().get<std::string>().rfind("FFmpeg faststart processing failed: ", 0), 0u) << r.body;
  EXPECT_FALSE(fs::exists(folder / "webcam.mp4"));
  EXPECT_FALSE(fs::exists(folder / "webcam.mp4.tmp"));
  EXPECT_EQ(read_text(folder / "webcam_original.webm"), junk);
}

// FFmpeg reports the refused last write of the converted file and exits 0, as it
// does for a trailer on a full disk: the conversion failed, and the upload, the
// only copy of the camera's recording, is kept.
TEST(WebcamUploadRefusedWrite, AConversionThatExitsZeroAfterARefusedWriteKeepsTheUpload) {
  TempDir tools;
  make_fake_ffmpeg(tools.path(),
                   "case \"$*\" in *webcam.mp4.tmp*) /usr/bin/ffmpeg \"$@\";"
                   " echo '[out#0/mp4 @ 0x0] Error writing trailer of webcam.mp4.tmp: No space left on device' >&2;"
                   " exit 0;; esac\n");
  SessionCore s(CoreProcess::Env{{"PATH", tools.path().string() + ":/usr/bin:/bin"}});
  ASSERT_TRUE(s.core.started());
  const std::string id = s.start(monitor_options()).first;
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(s.wait_for_frames()) << s.core.log();
  ASSERT_EQ(s.stop(id).status, 200);
  const fs::path folder = s.root() / id;
  const fs::path made = s.core.home() / "cam.mp4";
  run_output("ffmpeg -v error -f lavfi -i testsrc=size=160x120:rate=30 -t 1 -c:v libx264 -pix_fmt yuv420p -y '" +
             made.string() + "'");
  const std::string upload = read_text(made);
  ASSERT_GT(upload.size(), 1000u);
  ASSERT_EQ(send_slice(s.core, id, "0", upload).status, 200);

  const HttpReply r = s.core.invoke("save_webcam_blob", {{"recordingId", id},
                                                         {"mimeType", "video/mp4"},
                                                         {"totalBytes", upload.size()},
                                                         {"webcamStartOffsetMs", 0}});
  EXPECT_EQ(r.status, 400) << r.body;
  EXPECT_EQ(r.json(), "FFmpeg faststart processing failed: "
                      "[out#0/mp4 @ 0x0] Error writing trailer of webcam.mp4.tmp: No space left on device");
  EXPECT_FALSE(fs::exists(folder / "webcam.mp4"));
  EXPECT_FALSE(fs::exists(folder / "webcam.mp4.tmp"));
  EXPECT_EQ(read_text(folder / "webcam_original.mp4"), upload);
}

}  // namespace
}  // namespace vantelor::test
