#pragma once
// How a child program ended, and the words for it. Each family of texts has always
// said it one way (failure replies, log lines, the GIF steps, the opener), and
// pages, logs and tests read those words: a caller picks its family's form here
// rather than writing the words again.
#include <optional>
#include <string>

namespace vantelor {

enum class ExitTextForm {
  Code,         // "exit code: 1", "signal: 9": export, edit and recorder failures
  CodeOption,   // "exit code: Some(1)", "signal: 9": the GIF steps
  CodeOrNone,   // "exit code: Some(1)", "exit code: None": compression
  Debug,        // "ExitStatus(ExitStatus(1))", "signal 9": probes, dialogs, launches
  PlainStatus,  // "exit status 1", "signal 9": the opener
};

struct ExitInfo {
  std::optional<int> code;  // exit code, when it exited
  int signal = 0;           // the signal that ended it, when it was killed
  bool success() const { return code && *code == 0; }
  std::string text(ExitTextForm form) const;
  // The Debug form.
  std::string describe() const { return text(ExitTextForm::Debug); }
};

}  // namespace vantelor
