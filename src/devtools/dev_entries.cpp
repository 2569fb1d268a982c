#include "devtools/dev_entries.h"

#include <cstdio>
#include <string_view>

namespace vantelor {

int run_record_test(int argc, char** argv);
int run_record_audio(int argc, char** argv);
int run_track_input(int argc, char** argv);

namespace {

struct DevEntry {
  std::string_view flag;
  std::string_view usage;
  int (*run)(int argc, char** argv);  // argv[0] is the flag's first argument
};

// One line per entry point; add yours here.
constexpr DevEntry kEntries[] = {
    {"--help-dev", "list the developer entry points", nullptr},
    {"--record-test", "SECONDS OUTDIR --monitor N | --window ID | --area X,Y,W,H [--fps N]: record the screen", run_record_test},
    {"--record-audio", "SECONDS OUTDIR [--mic NAME] [--no-system]: record audio.wav / mic_audio.wav", run_record_audio},
    {"--track-input", "SECONDS OUTDIR: sample cursor and keyboard, write OUTDIR/metadata.msgpack", run_track_input},
};

}  // namespace

std::optional<int> run_dev_entry(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view flag = argv[1];
  for (const DevEntry& e : kEntries) {
    if (e.flag != flag) continue;
    if (!e.run) {
      for (const DevEntry& d : kEntries) std::printf("%.*s  %.*s\n", int(d.flag.size()), d.flag.data(),
                                                     int(d.usage.size()), d.usage.data());
      return 0;
    }
    return e.run(argc - 2, argv + 2);
  }
  return std::nullopt;
}

}  // namespace vantelor
