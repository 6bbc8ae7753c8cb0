/*
 * Gives a pane's horizontal line its default greys, compares such lines and stores them. The
 * nested line record does its own comparing and streaming, so a change to its stored size also
 * changes the size of this record.
 */
#include "indicators/engine/CIndicatorHorzLinesRec.h"

#include "foundation/BStream.h"

namespace {
// Brings the record up to kStreamSize: 1 + 8 + 4 + 731 + 240 = 984.
constexpr int32_t kHorzLinesReservedBytes = 240;
} // namespace

void CIndicatorHorzLinesRec::SetDefaultColors()
{
    const BRGBAColorRec dark{0.4f, 0.4f, 0.4f, 1.0f};
    const BRGBAColorRec light{0.6f, 0.6f, 0.6f, 1.0f};
    // SetColors also sets the adornment colours. Widths, flags and the drop-line base keep their
    // values.
    CIndicatorLineRec::SetColors(line.line, dark, light);
    CIndicatorLineRec::SetColors(line.dropLine, BRGBAColorRec{0.4f, 0.4f, 0.4f, 0.5f},
                                 BRGBAColorRec{0.6f, 0.6f, 0.6f, 0.5f});
}

bool CIndicatorHorzLinesRec::IsEqual(const CIndicatorHorzLinesRec& other) const
{
    return shown == other.shown && level == other.level && mirrorMode == other.mirrorMode &&
           line.IsEqual(other.line);
}

void CIndicatorHorzLinesRec::StreamOut(BStream& stream) const
{
    stream.WriteBytes(&shown, 1);
    stream.WriteDouble(level.GetScaled());
    stream.WriteLong(mirrorMode);
    line.StreamOut(stream);
    stream.WriteZeros(kHorzLinesReservedBytes);
}

void CIndicatorHorzLinesRec::StreamIn(BStream& stream)
{
    stream.ReadBytes(&shown, 1);
    level.SetScaled(stream.ReadDouble());
    mirrorMode = stream.ReadLong();
    line.StreamIn(stream);
    stream.SkipBytes(kHorzLinesReservedBytes);
}
