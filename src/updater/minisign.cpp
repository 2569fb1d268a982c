#include "updater/minisign.h"

#include "base/logger.h"

#include <sodium.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace vantelor {
namespace {

constexpr std::string_view kTrustedPrefix = "trusted comment: ";

void ensure_sodium() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Without it every check below fails, which is the safe way to fail.
    if (sodium_init() < 0) LOG_ERROR("[UPDATER] libsodium could not be initialised");
  });
}

std::optional<std::string> from_base64(std::string_view text) {
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // White space around the text (a final newline) is allowed; inside it, nothing.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        " \t\r\n", &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// The lines of a decoded key or signature file, each without its line ending.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& to, const std::string& from, std::size_t offset) {
  std::memcpy(to.data(), from.data() + offset, N);
}

}  // namespace

Outcome<MinisignPublicKey> parse_minisign_public_key(std::string_view base64_file) {
  ensure_sodium();
  const auto file = from_base64(base64_file);
  if (!file) return fail("The updater public key is not valid Base64");
  const auto lines = lines_of(*file);
  const std::string_view key_line = lines.size() >= 2 ? lines[1] : (lines.size() == 1 ? lines[0] : "");
  const auto raw = from_base64(key_line);
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0) {
    return fail("The updater public key is not a minisign Ed25519 public key");
  }
  MinisignPublicKey key;
  copy_into(key.key_id, *raw, 2);
  copy_into(key.key, *raw, 10);
  return key;
}

Outcome<MinisignSignature> parse_minisign_signature(std::string_view base64_file) {
  ensure_sodium();
  const auto file = from_base64(base64_file);
  if (!file) return fail("The signature is not valid Base64");
  const auto lines = lines_of(*file);
  const char* malformed = "The signature is not a minisign signature";
  if (lines.size() < 4 || lines[2].substr(0, kTrustedPrefix.size()) != kTrustedPrefix) return fail(malformed);
  const auto raw = from_base64(lines[1]);
  const auto global = from_base64(lines[3]);
  if (!raw || raw->size() != 74 || !global || global->size() != 64) return fail(malformed);
  MinisignSignature sig;
  if (raw->compare(0, 2, "ED") == 0) {
    sig.prehashed = true;
  } else if (raw->compare(0, 2, "Ed") != 0) {
    return fail(malformed);
  }
  copy_into(sig.key_id, *raw, 2);
  copy_into(sig.signature, *raw, 10);
  sig.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  copy_into(sig.global_signature, *global, 0);
  return sig;
}

Status verify_trusted_comment(const MinisignPublicKey& key, const MinisignSignature& sig) {
  ensure_sodium();
  if (key.key_id != sig.key_id) return fail(kSignatureMismatch);
  std::string signed_text(reinterpret_cast<const char*>(sig.signature.data()), sig.signature.size());
  signed_text += sig.trusted_comment;
  if (crypto_sign_verify_detached(sig.global_signature.data(), reinterpret_cast<const unsigned char*>(signed_text.data()),
                                  signed_text.size(), key.key.data()) != 0) {
    return fail(kSignatureMismatch);
  }
  return done();
}

struct MinisignVerifier::State {
  crypto_generichash_state hash;
  std::vector<unsigned char> whole;  // legacy signatures only
};

MinisignVerifier::MinisignVerifier(MinisignPublicKey key, MinisignSignature sig)
    : key_(key), sig_(std::move(sig)), state_(std::make_unique<State>()) {
  ensure_sodium();
  crypto_generichash_init(&state_->hash, nullptr, 0, crypto_generichash_BYTES_MAX);
}

MinisignVerifier::~MinisignVerifier() = default;

void MinisignVerifier::update(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (sig_.prehashed) {
    crypto_generichash_update(&state_->hash, bytes, size);
  } else {
    state_->whole.insert(state_->whole.end(), bytes, bytes + size);
  }
}

Status MinisignVerifier::finish() {
  if (auto comment = verify_trusted_comment(key_, sig_); !comment) return comment;
  if (sig_.prehashed) {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash_final(&state_->hash, digest, sizeof digest);
    if (crypto_sign_verify_detached(sig_.signature.data(), digest, sizeof digest, key_.key.data()) != 0) {
      return fail(kSignatureMismatch);
    }
    return done();
  }
  if (crypto_sign_verify_detached(sig_.signature.data(), state_->whole.data(), state_->whole.size(),
                                  key_.key.data()) != 0) {
    return fail(kSignatureMismatch);
  }
  return done();
}

}  // namespace vantelor
