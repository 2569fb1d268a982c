#include "analytics/crash_transport.h"

#include "net/https_client.h"
#include "base/logger.h"

namespace vantelor {
namespace {

constexpr const char* kCrashTarget = "vantelor_lib::crash_report";

bool deliver(const CrashDelivery& d, std::chrono::milliseconds timeout, const std::atomic<bool>* cancel) {
  HttpsRequest request;
  request.url = d.url;
  request.post_body = d.body;
  request.headers = {"Content-Type: application/x-sentry-envelope", "X-Sentry-Auth: " + d.auth};
  request.limits = {.total = timeout, .share_connections = true};
  request.cancel = cancel;
  const auto response = https_exchange(request, {});
  if (!response) {
    VANTELOR_LOG_TARGET(::vantelor::LogLevel::Warn, kCrashTarget, "[Crash] Report not delivered: {}",
                        response.failure->text);
    return false;
  }
  if (response.answer.status >= 300) {
    VANTELOR_LOG_TARGET(::vantelor::LogLevel::Warn, kCrashTarget, "[Crash] Report refused with status {}", response.answer.status);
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
