#pragma once
// The editor's data commands and the auto-zoom engine log under one target, the
// one their readers (log filters, support scripts) select them by.
#include "base/logger.h"

namespace vantelor {
inline constexpr const char* kEditorLogTarget = "vantelor_lib::commands::editor";
}  // namespace vantelor

#define EDITOR_LOG_WARN(...) VANTELOR_LOG_TARGET(::vantelor::LogLevel::Warn, ::vantelor::kEditorLogTarget, __VA_ARGS__)
#define EDITOR_LOG_INFO(...) VANTELOR_LOG_TARGET(::vantelor::LogLevel::Info, ::vantelor::kEditorLogTarget, __VA_ARGS__)
#define EDITOR_LOG_DEBUG(...) \
  VANTELOR_LOG_TARGET(::vantelor::LogLevel::Debug, ::vantelor::kEditorLogTarget, __VA_ARGS__)
