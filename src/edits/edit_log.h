#pragma once
// The edit commands log under the editor's target; the silence passes under their
// own, the one their readers select them by.
#include "autozoom/log_target.h"

namespace vantelor {
inline constexpr const char* kTrimmingLogTarget = "vantelor_lib::editor::trimming";
}  // namespace vantelor

#define TRIMMING_LOG_INFO(...) \
  VANTELOR_LOG_TARGET(::vantelor::LogLevel::Info, ::vantelor::kTrimmingLogTarget, __VA_ARGS__)
#define TRIMMING_LOG_DEBUG(...) \
  VANTELOR_LOG_TARGET(::vantelor::LogLevel::Debug, ::vantelor::kTrimmingLogTarget, __VA_ARGS__)
#define EDITOR_LOG_ERROR(...) \
  VANTELOR_LOG_TARGET(::vantelor::LogLevel::Error, ::vantelor::kEditorLogTarget, __VA_ARGS__)
