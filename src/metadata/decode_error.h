#pragma once
// The one error value a metadata read ends with: its kind and the full text.
// Any error ends the whole read; nothing decoded so far is handed out.
#include <string>

namespace vantelor {

enum class DecodeErrorKind {
  UnexpectedEnd,
  InvalidType,
  WrongMarker,
  InvalidValue,
  InvalidLength,
  LengthMismatch,
  MissingField,
  DuplicateField,
  UnknownVariant,
  Utf8,
  DepthLimit,
};

struct DecodeError {
  DecodeErrorKind kind;
  std::string message;
};

const char* decode_error_kind_name(DecodeErrorKind kind);

}  // namespace vantelor
