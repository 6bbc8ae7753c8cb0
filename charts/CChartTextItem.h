#pragma once
// A label on a chart pane: lines of text with an optional enclosure and pointer, and
// an optional symbol beside it; anchored to a date and price, or free at a pixel
// offset. Announces its changes with 'TICh' (direct object: its id) to its event
// target. Stored as 432 bytes plus the text.

#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/MacTypes.h"
#include "foundation/StreamMinSize.h"
#include "indicators/engine/CChartDualRGBARec.h"

#include <cstdint>

class BColorString;
class BStream;

namespace vexil {
class EventTarget;
inline constexpr uint32_t kEventTextItemChanged = FourCharCode("TICh");
// Enclosures and pointers, as items of the style menu.
enum : int32_t
{
    kEnclosureNone = 2,
    kEnclosureRectangle = 3,
    kEnclosureRoundRect = 4,
    kPointerNone = 6,
    kPointerUp = 7,
    kPointerDown = 8,
    kPointerLeft = 9,
    kPointerRight = 10,
};
// Where the symbol sits against the text.
enum : int32_t
{
    kSymbolAbove = 1,
    kSymbolBelow = 2,
    kSymbolLeft = 3,
    kSymbolRight = 4,
};
} // namespace vexil

class CChartTextItem
{
public:
    static constexpr int32_t kStreamVersion = 1;
    static constexpr int32_t kReservedStreamBytes = 240;

    uint8_t textShown = 1;
    uint8_t symbolShown = 0;
    BCFString text;                      // lines separated by CR
    int32_t enclosure = vexil::kEnclosureNone;
    int32_t pointer = vexil::kPointerNone;
    int32_t textSize = 12;
    uint8_t textColorSet = 1;            // 0: the inverse of the background instead
    CChartDualRGBARec textColor;
    uint8_t fillShown = 1;
    CChartDualRGBARec fillColor;
    uint8_t frameShown = 1;
    CChartDualRGBARec frameColor;
    UniChar symbol = 0x2191;             // 0: none
    int32_t symbolSize = 14;
    CChartDualRGBARec symbolColor;
    int32_t symbolSide = vexil::kSymbolAbove;
    uint8_t anchored = 1;                // 1: date and price; 0: the pixel offsets
    uint32_t date = 0;
    BPrice price;
    int32_t reserved = 0;
    float xOffset = 0;
    float yOffset = 0;
    vexil::EventTarget* eventTarget = nullptr;
    int32_t id;

    // The defaults ("BUY", no enclosure, up arrow above) and the next text-item id.
    explicit CChartTextItem(vexil::EventTarget* target);
    // A new id, then StreamIn.
    CChartTextItem(BStream& stream, vexil::EventTarget* target, bool keepId);
    CChartTextItem(const CChartTextItem&) = default;
    CChartTextItem& operator=(const CChartTextItem&) = default;
    virtual ~CChartTextItem() = default;

    void StreamOut(BStream& stream) const;
    // The stored id only with keepId.
    void StreamIn(BStream& stream, bool keepId);
    // Every stored field (the text ignoring case, the price at whole scaled units); the
    // event target takes no part.
    virtual bool IsEqual(const CChartTextItem& other) const;
    // False and nothing changes when other IsEqual to this; otherwise every field from
    // other (id and event target too), with keepPosition the own date, price, reserved
    // word and offsets put back. True then.
    bool AssignFrom(const CChartTextItem& other, bool keepPosition);
    void BroadcastChange() const;

    // "Text Item".
    static BCFString GetObjectTypeString();
    // " ", then date and price (anchored) or "x, y" in whole pixels (free).
    static BColorString GetLocationText(const CChartTextItem& item, int16_t decimals);
    // Free items always; anchored ones when date and price lie within the bounds.
    static bool IsInRange(const CChartTextItem& item, uint32_t firstDate, uint32_t lastDate, BPrice low, BPrice high);
    // The light-background halves become print colours: black text, frame and symbol
    // on white fill.
    static void SetPrintColors(CChartTextItem& item);
};

template <>
struct vexil::StreamMinSize<CChartTextItem>
{
    static constexpr int32_t value = 432;
};
