// The webcam upload's file side alone: 8 MiB slices appended to "webcam_upload.part"
// (open, size check, write, close per slice), 200 MB per iteration.
#include "session/webcam_upload.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace vantelor {
namespace {

void BM_AppendWebcamSlices(benchmark::State& st) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vantelor-upload-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path part = dir / "webcam_upload.part";
  std::mt19937 rng(3);
  std::string slice(8u << 20, '\0');
  for (char& c : slice) c = static_cast<char>(rng());
  const std::uint64_t total = 200ull * 1000 * 1000;
  for (auto _ : st) {
    for (std::uint64_t off = 0; off < total; off += slice.size()) {
      auto done = append_webcam_chunk_blocking(part, off, slice, WebcamUploadSettings{}.max_bytes);
      if (!done) {
        st.SkipWithError(done.error().c_str());
        break;
      }
    }
  }
  st.SetBytesProcessed(st.iterations() * ((total + slice.size() - 1) / slice.size()) * slice.size());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AppendWebcamSlices)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vantelor
