#pragma once
// A small disk of its own for a test that needs a write to run out of room: a
// tmpfs mounted on a fresh folder, then filled to leave only `free_bytes`. Mounting
// needs root (or a user namespace that allows it); where it is refused the fixture
// says why and the test skips.
#include "support/test_support.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace vantelor::test {

class TinyDisk {
 public:
  // `size_bytes` is the whole disk; it is rounded to pages by the kernel.
  TinyDisk(std::size_t size_bytes, std::size_t free_bytes) {
    const std::string options = "size=" + std::to_string(size_bytes) + ",mode=0755";
    if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      refused_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    fill_to(free_bytes);
  }
  ~TinyDisk() {
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
  }
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;

  // Empty when mounted; else why not, for GTEST_SKIP.
  const std::string& refused() const { return refused_; }
  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return dir_.path() / name; }

  // Writes a filler until only about `free_bytes` are left (0: until the disk is full).
  void fill_to(std::size_t free_bytes) {
    const auto space = std::filesystem::space(dir_.path());
    std::ofstream filler(dir_.path() / ".filler", std::ios::binary | std::ios::app);
    const std::string block(4096, 'f');
    for (std::size_t left = space.available; left > free_bytes && filler; left -= std::min(left, block.size())) {
      filler.write(block.data(), static_cast<std::streamsize>(std::min(left - free_bytes, block.size())));
      filler.flush();
    }
  }

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string refused_;
};

}  // namespace vantelor::test
