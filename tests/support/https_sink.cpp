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

HttpsSink::HttpsSink() {
  if (!make_certificates(dir_.path())) return;
  int out[2];
  if (pipe(out) != 0) return;
  const std::string script = std::string(VANTELOR_SOURCE_DIR) + "/tests/fixtures/https_sink.py";
  const std::string cert = (dir_ / "hub.pem").string(), key = (dir_ / "hub.key").string();
  const std::string log = (dir_ / "requests.jsonl").string();
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execlp("python3", "python3", script.c_str(), cert.c_str(), key.c_str(), log.c_str(), nullptr);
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
