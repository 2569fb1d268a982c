#pragma once
// Runs a shell command and collects what it prints, for the tests that ask
// FFmpeg's tools about a file.
#include <cstdio>
#include <string>

namespace vantelor::test {

// What a shell command prints on its standard output.
inline std::string run_output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  ::pclose(pipe);
  return out;
}

}  // namespace vantelor::test
