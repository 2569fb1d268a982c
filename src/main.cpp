#include "commands/surface_tables.h"
#include "devtools/dev_entries.h"
#include "startup.h"

namespace {

// Developer entries of the layers above devtools/.
constexpr vantelor::DevEntry kRootEntries[] = {
    {"--print-command-surface", "print the command names and the field tables of their records (JSON)", vantelor::print_command_surface},
};

}  // namespace

int main(int argc, char** argv) {
  if (auto code = vantelor::run_dev_entry(argc, argv, kRootEntries)) return *code;
  return vantelor::run(argc, argv);
}
