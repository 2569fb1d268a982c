#pragma once
// The 13 cursor shapes by index: the vocabulary of the metadata file's type map
// and of the editor's cursor JSON.
#include "base/record_fields.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace vantelor {

enum class CursorShape : std::uint8_t {
  Arrow,
  IBeam,
  PointingHand,
  Crosshair,
  Wait,
  ResizeHorizontal,
  ResizeVertical,
  ResizeDiagonalNwse,
  ResizeDiagonalNesw,
  Move,
  NotAllowed,
  Help,
  Unknown,
};

inline constexpr std::array<const char*, 13> kCursorShapeNames = {
    "arrow", "i_beam", "pointing_hand", "crosshair", "wait", "resize_horizontal", "resize_vertical",
    "resize_diagonal_nwse", "resize_diagonal_nesw", "move", "not_allowed", "help", "unknown"};

template <>
struct FixedTexts<CursorShape> {
  static constexpr const char* name = "CursorShape";
  static constexpr const auto& texts = kCursorShapeNames;
};

inline constexpr std::string_view cursor_shape_name(CursorShape s) {
  return kCursorShapeNames[static_cast<std::size_t>(s)];
}

// The index of the shape with exactly this name; any other text (and "unknown") is 12.
inline constexpr std::uint64_t cursor_shape_index(std::string_view name) {
  for (std::size_t i = 0; i < kCursorShapeNames.size(); ++i) {
    if (kCursorShapeNames[i] == name) return i;
  }
  return static_cast<std::uint64_t>(CursorShape::Unknown);
}

}  // namespace vantelor
