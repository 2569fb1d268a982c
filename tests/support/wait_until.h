#pragma once
// Waiting in a test for something to happen: polled, with a ceiling that only
// bounds a hang, so a loaded machine is slower but never wrong.
#include <chrono>
#include <thread>

namespace vantelor::test {

// Polls until the condition holds or the time is up; the last poll's answer.
template <class F>
bool wait_until(F condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

}  // namespace vantelor::test
