#include "process/exit_status.h"

namespace vantelor {

namespace {

struct FormWords {
  const char* code_before;
  const char* code_after;
  const char* signal_before;
  bool signal_number;  // false: the signal's words stand alone
};

FormWords words_of(ExitTextForm form) {
  switch (form) {
    case ExitTextForm::Code:
      return {"exit code: ", "", "signal: ", true};
    case ExitTextForm::CodeOption:
      return {"exit code: Some(", ")", "signal: ", true};
    case ExitTextForm::CodeOrNone:
      return {"exit code: Some(", ")", "exit code: None", false};
    case ExitTextForm::Debug:
      return {"ExitStatus(ExitStatus(", "))", "signal ", true};
    case ExitTextForm::PlainStatus:
      return {"exit status ", "", "signal ", true};
  }
  return {"exit code: ", "", "signal: ", true};
}

}  // namespace

std::string ExitInfo::text(ExitTextForm form) const {
  const FormWords words = words_of(form);
  if (code) return words.code_before + std::to_string(*code) + words.code_after;
  if (!words.signal_number) return words.signal_before;
  return words.signal_before + std::to_string(signal);
}

}  // namespace vantelor
