#include "support/https_sink.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace vantelor::test {
namespace {

// The same test CA the other loopback servers use.
bool make_certificates(const std::filesystem::path& dir) {
  const std::string script = "sh '" + std::string(VANTELOR_SOURCE_DIR) + "/tests/captions/make_test_ca.sh' '" +
                             dir.string() + "' >/dev/null 2>&1";
  return std::system(script.c_str()) == 0;
}

}  // namespace

HttpsSink::HttpsSink() : HttpsSink("https_sink.py", {"{dir}/requests.jsonl"}) {}

HttpsSink::HttpsSink(const std::string& fixture, const std::vector<std::string>& args) {
  if (!make_certificates(dir_.path())) return;
  int out[2];
  if (pipe(out) != 0) return;
  const std::string script = std::string(VANTELOR_SOURCE_DIR) + "/tests/fixtures/" + fixture;
  std::vector<std::string> argv = {"python3", script, (dir_ / "hub.pem").string(), (dir_ / "hub.key").string()};
  // "{dir}" in an argument stands for the sink's own folder.
  for (std::string a : args) {
    if (const auto at = a.find("{dir}"); at != std::string::npos) a.replace(at, 5, dir_.path().string());
    argv.push_back(a);
  }
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execvp("python3", raw.data());
    _exit(127);
  }
  close(out[1]);
  FILE* from = fdopen(out[0], "r");
  if (from && std::fscanf(from, "%d", &port_) != 1) port_ = 0;
  if (from) std::fclose(from);
}

HttpsSink::~HttpsSink() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::vector<nlohmann::json> HttpsSink::requests() const {
  std::vector<nlohmann::json> all;
  std::ifstream in(dir_ / "requests.jsonl");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) all.push_back(nlohmann::json::parse(line));
  }
  return all;
}

}  // namespace vantelor::test
