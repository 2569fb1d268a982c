#pragma once
// SHA-256 of files and byte strings, as lower-case hex.
#include "base/outcome.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vantelor {

Outcome<std::string> sha256_file(const std::filesystem::path& path);

// Incremental digest for data that streams past (a download).
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void update(const void* data, std::size_t size);
  std::string hex();  // finishes the digest

 private:
  void* ctx_;  // EVP_MD_CTX, owned
};

// Compares two hex digests, ignoring case and surrounding blanks.
bool same_digest(std::string_view a, std::string_view b);

}  // namespace vantelor
