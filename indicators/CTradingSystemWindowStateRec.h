#pragma once
// What a trading-system document keeps of its window: where it was, whether it
// was zoomed, the selected item of its list and each rule editor's scroll and
// selection. The upgrade of older data writes one of its own.

#include "foundation/BStream.h"
#include "foundation/WindowPosition.h"

#include <array>
#include <cstdint>

class CTradingSystemWindowStateRec
{
public:
    static constexpr int32_t kStreamSize = 61;

    struct RuleEditorState
    {
        int32_t scrollOrigin = 0;      // vertical, whole points
        uint32_t selectionStart = 0;   // character offsets
        uint32_t selectionEnd = 0;
        bool operator==(const RuleEditorState&) const = default;
    };

    Rect bounds = vexil::kNoWindowPosition;
    uint8_t zoomed = 0;
    // 2..5 the rules Enter Long .. Exit Short, 7 Entry, 8 Exit, 9 Stops.
    int32_t selectedItem = 2;
    std::array<RuleEditorState, 4> editors{};

    // 61 bytes: bounds (four int16), zoomed byte, int32 item, then per rule int32
    // scroll origin and uint32 selection start and end.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};
