#pragma once
// The publishing side of the update channel for tests: a minisign key pair made
// with Debian's minisign, signatures with a chosen trusted comment, and the
// loopback HTTPS server that serves the manifest and installers from a folder.
#include "config/updater_settings.h"
#include "support/https_sink.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace vantelor::test {

inline std::string read_whole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::string base64_of(const std::string& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating NUL
  return out;
}

inline std::string from_base64(const std::string& text) {
  std::string out(text.size(), '\0');
  size_t len = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return "";
  }
  out.resize(len);
  return out;
}

class TestSigner {
 public:
  TestSigner() {
    const std::string cmd = "minisign -G -W -p '" + (dir_ / "k.pub").string() + "' -s '" + (dir_ / "k.key").string() +
                            "' >/dev/null 2>&1";
    ok_ = std::system(cmd.c_str()) == 0;
  }
  bool ok() const { return ok_; }
  std::string pubkey() const { return base64_of(read_whole(dir_ / "k.pub")); }
  // Base64 of the signature file; no comment: minisign's own (a time and the file name).
  std::string sign(const std::filesystem::path& file, const std::optional<std::string>& trusted_comment,
                   bool legacy = false) const {
    const auto sig = dir_ / "out.minisig";
    std::string cmd = "minisign -S -W -s '" + (dir_ / "k.key").string() + "' -m '" + file.string() + "' -x '" +
                      sig.string() + "'";
    if (trusted_comment) cmd += " -t '" + *trusted_comment + "'";
    if (legacy) cmd += " -l";
    if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0) return "";
    return base64_of(read_whole(sig));
  }

 private:
  TempDir dir_;
  bool ok_ = false;
};

// Files under root() are served at base_url() + "/" + name.
class UpdateServer {
 public:
  UpdateServer() : sink_("update_server.py", {"{dir}/root"}) { std::filesystem::create_directories(root()); }
  bool running() const { return sink_.running(); }
  std::string url(const std::string& path) const { return sink_.base_url() + "/" + path; }
  std::string ca_file() const { return sink_.ca_file(); }
  std::filesystem::path root() const { return sink_.dir() / "root"; }
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(root() / name, std::ios::binary) << bytes;
  }
  void answer_status(const std::string& name, int status) const { put(name + ".status", std::to_string(status)); }

 private:
  HttpsSink sink_;
};

// One key and one server for a suite (they are slow to make): each test writes
// the files it serves. The core's HTTPS clients trust the server's test CA.
class PublishedUpdates : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    signer_ = std::make_unique<TestSigner>();
    server_ = std::make_unique<UpdateServer>();
  }
  static void TearDownTestSuite() {
    server_.reset();
    signer_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(signer.ok()) << "minisign is missing (scripts/setup installs it)";
    ASSERT_TRUE(server.running());
  }

  static inline std::unique_ptr<TestSigner> signer_;
  static inline std::unique_ptr<UpdateServer> server_;
  const TestSigner& signer = *signer_;
  const UpdateServer& server = *server_;
  ScopedEnv ca{"VANTELOR_CA_FILE", server.ca_file()};
};

}  // namespace vantelor::test
