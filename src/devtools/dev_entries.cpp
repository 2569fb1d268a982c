#include "devtools/dev_entries.h"

#include <cstdio>
#include <string_view>

namespace vantelor {

int run_record_test(int argc, char** argv);
int run_track_input(int argc, char** argv);
int run_record_audio(int argc, char** argv);

namespace {

// One line per entry point; add yours here.
constexpr DevEntry kEntries[] = {
    {"--help-dev", "list the developer entry points", nullptr},
    {"--record-test", "SECONDS OUTDIR --monitor N | --window ID | --area X,Y,W,H [--fps N]: record the screen", run_record_test},
    {"--track-input", "SECONDS OUTDIR: sample cursor and keyboard, write OUTDIR/metadata.msgpack", run_track_input},
    {"--record-audio", "SECONDS OUTDIR [--mic NAME] [--no-system]: record audio.wav / mic_audio.wav", run_record_audio},
};

void print_dev_entries(std::span<const DevEntry> entries) {
  for (const DevEntry& d : entries) {
    std::printf("%.*s  %.*s\n", int(d.flag.size()), d.flag.data(), int(d.usage.size()), d.usage.data());
  }
}

}  // namespace

std::optional<int> run_dev_entry(int argc, char** argv, std::span<const DevEntry> above) {
  if (argc < 2) return std::nullopt;
  const std::string_view flag = argv[1];
  if (flag == "--help-dev") {
    print_dev_entries(kEntries);
    print_dev_entries(above);
    return 0;
  }
  for (std::span<const DevEntry> table : {std::span<const DevEntry>(kEntries), above}) {
    for (const DevEntry& e : table) {
      if (e.flag == flag && e.run) return e.run(argc - 2, argv + 2);
    }
  }
  return std::nullopt;
}

}  // namespace vantelor
