#include "analytics/crash_transport.h"

#include "analytics/https_post.h"
#include "base/logger.h"

namespace vantelor {
namespace {

constexpr const char* kCrashTarget = "vantelor_lib::crash_report";

bool deliver(const CrashDelivery& d, std::chrono::milliseconds timeout, const std::atomic<bool>* cancel) {
  PostRequest request;
  request.url = d.url;
  request.body = d.body;
  request.headers = {"Content-Type: application/x-sentry-envelope", "X-Sentry-Auth: " + d.auth};
  request.timeout = timeout;
  request.cancel = cancel;
  std::string error;
  const auto response = https_post(request, error);
  if (!response) {
    VANTELOR_LOG_TARGET(::vantelor::LogLevel::Warn, kCrashTarget, "[Crash] Report not delivered: {}", error);
    return false;
  }
  if (response->status >= 300) {
    VANTELOR_LOG_TARGET(::vantelor::LogLevel::Warn, kCrashTarget, "[Crash] Report refused with status {}", response->status);
    return false;
  }
  return true;
}

}  // namespace

CrashTransport::CrashTransport() : worker_([this] { run(); }) {}

CrashTransport::~CrashTransport() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void CrashTransport::enqueue(CrashDelivery delivery) {
  {
    std::lock_guard lock(mutex_);
    if (waiting_.size() >= kMaxWaiting) return;
    waiting_.push_back(std::move(delivery));
  }
  wake_.notify_one();
}

bool CrashTransport::send_now(const CrashDelivery& delivery, std::chrono::milliseconds timeout) {
  return deliver(delivery, timeout, nullptr);
}

void CrashTransport::run() {
  for (;;) {
    CrashDelivery next;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      next = std::move(waiting_.front());
      waiting_.pop_front();
    }
    deliver(next, std::chrono::seconds(30), &stopping_);
  }
}

}  // namespace vantelor
