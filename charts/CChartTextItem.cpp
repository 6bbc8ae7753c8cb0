/*
 * Builds, stores, compares and describes a chart label. The stream form is a fixed run of fields
 * closed by zero padding, read back in the same order. An item built from defaults or a stream
 * takes a fresh id, copies share the id of their source, and the change event names the item by
 * that id. Assigning or reading fields sends nothing by itself; the broadcast is a separate call.
 */
#include "charts/CChartTextItem.h"

#include "charts/ChartIdCounters.h"
#include "charts/ChartStrings.h"
#include "foundation/BColorString.h"
#include "foundation/BDate.h"
#include "foundation/BStream.h"
#include "foundation/CommonStrings.h"
#include "foundation/EventTarget.h"

namespace {

constexpr BRGBAColorRec kBlack{0.0f, 0.0f, 0.0f, 1.0f};

void WriteByte(BStream& stream, uint8_t value)
{
    stream.WriteBytes(&value, 1);
}

uint8_t ReadByte(BStream& stream)
{
    uint8_t value = 0;
    stream.ReadBytes(&value, 1);
    return value;
}

} // namespace

CChartTextItem::CChartTextItem(vexil::EventTarget* target)
    : text(LocalizedString(vexil::kChartsTable, "BUY")),
      textColor(kOpaqueWhite, kBlack),
      fillColor(kBlack, kOpaqueWhite),
      frameColor(OpaqueGrey(0.4f), OpaqueGrey(0.6f)),
      symbolColor(OpaqueGrey(0.7f), OpaqueGrey(0.3f)),
      eventTarget(target),
      id(vexil::TakeTextItemId())
{
}

// Delegates first, so an id is taken from the counter even when keepId then puts the stored one in
// its place.
CChartTextItem::CChartTextItem(BStream& stream, vexil::EventTarget* target, bool keepId)
    : CChartTextItem(target)
{
    StreamIn(stream, keepId);
}

// The event target is left out, being a pointer of the running program; an item read back uses the
// one given to its constructor.
void CChartTextItem::StreamOut(BStream& stream) const
{
    stream.WriteLong(kStreamVersion);
    stream.WriteLong(id);
    WriteByte(stream, textShown);
    WriteByte(stream, symbolShown);
    text.StreamOut(stream);
    stream.WriteLong(enclosure);
    stream.WriteLong(pointer);
    stream.WriteLong(textSize);
    WriteByte(stream, textColorSet);
    textColor.StreamOut(stream);
    WriteByte(stream, fillShown);
    fillColor.StreamOut(stream);
    WriteByte(stream, frameShown);
    frameColor.StreamOut(stream);
    stream.WriteUShort(symbol);
    stream.WriteLong(symbolSize);
    symbolColor.StreamOut(stream);
    stream.WriteLong(symbolSide);
    WriteByte(stream, anchored);
    stream.WriteULong(date);
    stream.WriteDouble(price.GetScaled());
    stream.WriteLong(reserved);
    stream.WriteFloat(xOffset);
    stream.WriteFloat(yOffset);
    stream.WriteZeros(kReservedStreamBytes);
}

// Fields are overwritten as they are read, so an exception midway leaves the earlier ones already
// changed.
void CChartTextItem::StreamIn(BStream& stream, bool keepId)
{
    stream.ReadLong();   // version: every version so far has this form
    // Read in either case, since the fields after it depend on the stream position.
    const int32_t storedId = stream.ReadLong();
    if (keepId)
        id = storedId;
    textShown = ReadByte(stream);
    symbolShown = ReadByte(stream);
    text.StreamIn(stream);
    enclosure = stream.ReadLong();
    pointer = stream.ReadLong();
    textSize = stream.ReadLong();
    textColorSet = ReadByte(stream);
    textColor.StreamIn(stream);
    fillShown = ReadByte(stream);
    fillColor.StreamIn(stream);
    frameShown = ReadByte(stream);
    frameColor.StreamIn(stream);
    symbol = stream.ReadUShort();
    symbolSize = stream.ReadLong();
    symbolColor.StreamIn(stream);
    symbolSide = stream.ReadLong();
    anchored = ReadByte(stream);
    date = stream.ReadULong();
    price.SetScaled(stream.ReadDouble());
    reserved = stream.ReadLong();
    xOffset = stream.ReadFloat();
    yOffset = stream.ReadFloat();
    // Has to skip as many bytes as StreamOut pads, or whatever follows the item would be read from
    // the wrong place.
    stream.SkipBytes(kReservedStreamBytes);
}

// The id counts, so two labels that look alike are unequal when their ids differ.
bool CChartTextItem::IsEqual(const CChartTextItem& other) const
{
    return id == other.id && textShown == other.textShown && symbolShown == other.symbolShown &&
           text == other.text && enclosure == other.enclosure && pointer == other.pointer &&
           textSize == other.textSize && textColorSet == other.textColorSet && textColor.IsEqual(other.textColor) &&
           fillShown == other.fillShown && fillColor.IsEqual(other.fillColor) && frameShown == other.frameShown &&
           frameColor.IsEqual(other.frameColor) && symbol == other.symbol && symbolSize == other.symbolSize &&
           symbolColor.IsEqual(other.symbolColor) && symbolSide == other.symbolSide && anchored == other.anchored &&
           date == other.date && price == other.price && reserved == other.reserved && xOffset == other.xOffset &&
           yOffset == other.yOffset;
}

bool CChartTextItem::AssignFrom(const CChartTextItem& other, bool keepPosition)
{
    if (IsEqual(other))
        return false;
    // Holds the old position, which the assignment overwrites. The anchored flag is not put back:
    // an anchored item taking a free one's fields becomes free, at its own offsets. A difference
    // in the date alone still returns true with keepPosition, though the old date is back.
    const CChartTextItem before = *this;
    *this = other;
    if (keepPosition)
    {
        date = before.date;
        price = before.price;
        reserved = before.reserved;
        xOffset = before.xOffset;
        yOffset = before.yOffset;
    }
    return true;
}

void CChartTextItem::BroadcastChange() const
{
    if (!eventTarget)
        return;
    vexil::Event event(vexil::kEventClassVexil, vexil::kEventTextItemChanged);
    // Just the id travels, so a receiver has to find the item by it.
    event.SetUInt32(FourCharCode("----"), uint32_t(id));
    eventTarget->Send(event);
}

BCFString CChartTextItem::GetObjectTypeString()
{
    return LocalizedString(vexil::kChartsTable, "Text Item");
}

BColorString CChartTextItem::GetLocationText(const CChartTextItem& item, int16_t decimals)
{
    BColorString text;
    text.Append(BCFString(" "));
    if (item.anchored)
    {
        text.Append(BDate(item.date).Format() + BCFString("  ") + item.price.Format(decimals, true, false));
    }
    else
    {
        // Pixel offsets borrow the price formatter with 0 decimals; the decimals argument applies
        // to anchored items alone.
        text.Append(BPrice::FromDouble(item.xOffset).Format(0, true, false) + BCFString(", ") +
                    BPrice::FromDouble(item.yOffset).Format(0, true, false));
    }
    return text;
}

bool CChartTextItem::IsInRange(const CChartTextItem& item, uint32_t firstDate, uint32_t lastDate, BPrice low,
                               BPrice high)
{
    if (!item.anchored)
        return true;
    // Both ends belong to the range: a price equal to high or a date equal to firstDate is inside.
    return !(item.date < firstDate || item.date > lastDate || item.price < low || item.price > high);
}

// Changes the given item itself and leaves the dark halves alone, so pass a copy when the screen
// colours are needed afterwards.
void CChartTextItem::SetPrintColors(CChartTextItem& item)
{
    item.textColor.light = kBlack;
    item.fillColor.light = kOpaqueWhite;
    item.frameColor.light = kBlack;
    item.symbolColor.light = kBlack;
}
