#include "devtools/dev_entries.h"
#include "startup.h"

int main(int argc, char** argv) {
  if (auto code = vantelor::run_dev_entry(argc, argv)) return *code;
  return vantelor::run(argc, argv);
}
