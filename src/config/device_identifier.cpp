#include "config/device_identifier.h"

#include <openssl/sha.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace vantelor {
namespace {

std::string machine_id() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (in >> id && !id.empty()) return id;
  }
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  return host;
}

}  // namespace

std::string device_identifier() {
  static const std::string id = [] {
    const std::string seed = "vantelor-device:" + machine_id() + ":" + std::to_string(getuid());
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(seed.data()), seed.size(), digest);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
      out += hex[digest[i] >> 4];
      out += hex[digest[i] & 15];
    }
    return out;
  }();
  return id;
}

}  // namespace vantelor
