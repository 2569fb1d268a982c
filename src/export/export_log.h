#pragma once
// The export commands (sessions, GIF, remux, mux, extraction, compression) log
// under one target, the one their readers (log filters, support scripts) select
// them by.
#include "base/logger.h"

namespace vantelor {
inline constexpr const char* kFrameExportLogTarget = "vantelor_lib::commands::frame_export";
}  // namespace vantelor

#define EXPORT_LOG_ERROR(...) \
  VANTELOR_LOG_TARGET(::vantelor::LogLevel::Error, ::vantelor::kFrameExportLogTarget, __VA_ARGS__)
#define EXPORT_LOG_WARN(...) \
  VANTELOR_LOG_TARGET(::vantelor::LogLevel::Warn, ::vantelor::kFrameExportLogTarget, __VA_ARGS__)
#define EXPORT_LOG_INFO(...) \
  VANTELOR_LOG_TARGET(::vantelor::LogLevel::Info, ::vantelor::kFrameExportLogTarget, __VA_ARGS__)
#define EXPORT_LOG_DEBUG(...) \
  VANTELOR_LOG_TARGET(::vantelor::LogLevel::Debug, ::vantelor::kFrameExportLogTarget, __VA_ARGS__)
