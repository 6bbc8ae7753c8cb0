#pragma once
// Event classes, kinds and parameters, key codes, control tags and widget properties
// that several files of the window framework (and the windows above it) agree on.

#include "foundation/MacTypes.h"

#include <cstdint>

namespace vexil {

inline constexpr OSType kEventClassControl = FourCharCode("cntl");
inline constexpr uint32_t kEventControlHit = 1;
inline constexpr uint32_t kControlHitTest = 3;
inline constexpr uint32_t kEventControlClick = 13;
inline constexpr OSType kEventParamMouseLocation = FourCharCode("mloc");

// The keys in an event's modifier bits.
inline constexpr uint32_t kCommandKeyModifier = 0x100;
inline constexpr uint32_t kShiftKeyModifier = 0x200;
inline constexpr uint32_t kOptionKeyModifier = 0x800;
inline constexpr uint32_t kControlKeyModifier = 0x1000;

// Character codes of the keys that end or confirm an entry.
inline constexpr UniChar kEnterKey = 3;
inline constexpr UniChar kReturnKey = 13;
// ... and of the keys that erase.
inline constexpr UniChar kBackspaceKey = 8;
inline constexpr UniChar kDeleteKey = 127;

// Control data tags of the text fields and of the icon-bearing controls.
inline constexpr OSType kNoLineEndsTag = FourCharCode("RmCR");
inline constexpr OSType kFilterReturnTag = FourCharCode("KFCR");
inline constexpr OSType kContentTag = FourCharCode("cont");

// The dynamic properties of a control widget that hold its kind and command.
inline constexpr char kKindProperty[] = "controlKind";
inline constexpr char kCommandProperty[] = "commandID";

} // namespace vexil
