#pragma once
// Minisign keys and signatures with libsodium: Ed25519 over the file, or over its
// BLAKE2b-512 digest (the pre-hashed form minisign writes by default). The
// trusted comment is covered by a second, global signature, which is what lets
// the publishing side bind a version to an installer.
#include "base/outcome.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vantelor {

inline constexpr const char* kSignatureMismatch = "The signature verification failed";

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": the signature covers BLAKE2b-512 of the file
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // the text after "trusted comment: "
  std::array<std::uint8_t, 64> global_signature{};
};

// Both take the Base64 text of the whole file, as manifests and settings carry it.
Outcome<MinisignPublicKey> parse_minisign_public_key(std::string_view base64_file);
Outcome<MinisignSignature> parse_minisign_signature(std::string_view base64_file);

// The key id matches and the global signature covers the trusted comment.
Status verify_trusted_comment(const MinisignPublicKey& key, const MinisignSignature& sig);

// Checks a file's signature as its bytes arrive, so a large installer needs no
// second pass. A legacy (not pre-hashed) signature covers the bytes themselves;
// those are kept until finish().
class MinisignVerifier {
 public:
  MinisignVerifier(MinisignPublicKey key, MinisignSignature sig);
  ~MinisignVerifier();
  MinisignVerifier(const MinisignVerifier&) = delete;
  MinisignVerifier& operator=(const MinisignVerifier&) = delete;

  void update(const void* data, std::size_t size);
  Status finish();

 private:
  struct State;
  MinisignPublicKey key_;
  MinisignSignature sig_;
  std::unique_ptr<State> state_;
};

}  // namespace vantelor
