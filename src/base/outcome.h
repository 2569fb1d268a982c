#pragma once
// base/: the pieces every layer shares and none owns: JSON and results, OS error
// and exit texts, UTF-8, path quoting, file descriptors, temporary-file commits,
// channels, worker threads, the logger, digests and the URL codec. It includes
// nothing of the core.
// A value or the error text that explains why there is none. The error texts are
// the ones callers hand on unchanged (command answers, log lines).
#include <optional>
#include <string>
#include <utility>

namespace vantelor {

struct Failure {
  std::string text;
};

inline Failure fail(std::string text) { return Failure{std::move(text)}; }

template <class T>
class Outcome {
 public:
  Outcome(T value) : value_(std::move(value)) {}
  Outcome(Failure failure) : error_(std::move(failure.text)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

// Success without a value.
struct Done {};
using Status = Outcome<Done>;
inline Status done() { return Done{}; }

}  // namespace vantelor
