#pragma once
// What a custom-indicator document keeps of its window after the indicator
// spec: its place, a control's value, the formula selection and the lock.

#include "foundation/BStream.h"
#include "foundation/WindowPosition.h"
#include "indicators/DocumentPassword.h"

#include <cstdint>

class CCustomIndicatorWindowStateRec
{
public:
    Rect bounds = vexil::kNoWindowPosition;
    uint8_t zoomed = 0;
    uint32_t control1600 = 0;
    uint32_t selectionStart = 0;
    uint32_t selectionEnd = 0;
    uint8_t lockFlag = 0;          // 1 when the document is locked
    vexil::DocumentPassword password;

    // Window position (four int16 and a flag byte), three uint32, the lock byte
    // and the password slot (a verifier; never the clear text).
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};
