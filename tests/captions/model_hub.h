#pragma once
// The loopback HTTPS model hub of the download tests (model_hub.py), with a
// certificate from a test CA that the core trusts through VANTELOR_CA_FILE.
#include "support/core_process.h"
#include "support/test_support.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace vantelor::test {

inline const std::filesystem::path kCaptionsTestDir = std::filesystem::path(VANTELOR_SOURCE_DIR) / "tests" / "captions";

class ModelHub {
 public:
  ModelHub() {
    const auto ca = kCaptionsTestDir / "make_test_ca.sh";
    const std::string make_ca = ca.string() + " " + (dir_ / "tls").string();
    ok_ = std::system(make_ca.c_str()) == 0;
    std::filesystem::create_directories(dir_ / "root");
    const std::string script = (kCaptionsTestDir / "model_hub.py").string();
    const std::string root = (dir_ / "root").string(), cert = (dir_ / "tls" / "hub.pem").string(),
                      key = (dir_ / "tls" / "hub.key").string(), port_file = (dir_ / "port").string();
    const char* argv[] = {"python3", script.c_str(), root.c_str(), cert.c_str(), key.c_str(), port_file.c_str(), nullptr};
    ok_ = ok_ && posix_spawnp(&pid_, "python3", nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
    // A loaded machine may take many seconds to start an interpreter.
    ok_ = ok_ && wait_until([&] { return std::filesystem::exists(dir_ / "port"); }, std::chrono::seconds(60));
    if (ok_) port_ = read_file(dir_ / "port");
  }
  ~ModelHub() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  ModelHub(const ModelHub&) = delete;
  ModelHub& operator=(const ModelHub&) = delete;

  bool ok() const { return ok_; }
  std::string host() const { return "127.0.0.1:" + port_; }
  std::filesystem::path ca_file() const { return dir_ / "tls" / "ca.pem"; }
  std::filesystem::path root() const { return dir_ / "root"; }
  void serve(const std::string& name, const std::string& bytes, const std::string& mode = "") const {
    write_file(root() / name, bytes);
    std::error_code ec;
    if (mode.empty()) {
      std::filesystem::remove(root() / (name + ".mode"), ec);
    } else {
      write_file(root() / (name + ".mode"), mode);
    }
  }
  // Nothing served and nothing asked for yet.
  void reset() const {
    std::filesystem::remove_all(root());
    std::filesystem::create_directories(root());
  }
  std::vector<std::string> requests() const {
    std::vector<std::string> lines;
    std::istringstream in(read_file(root() / "requests.log"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  bool ok_ = false;
  std::string port_;
};

}  // namespace vantelor::test
