/*
 * Sets, compares and stores the styles of an indicator line and its drop lines. A record streams
 * its two styles through the shared style helpers, so a change to the style layout counts twice in
 * the record size. Prices travel as their scaled value in a double, and the reader puts that value
 * back with SetScaled. The reserved fields are kept through a write and a read.
 */
#include "indicators/engine/CIndicatorLineRec.h"

#include "foundation/BStream.h"

namespace {
// Zero bytes that end a stored line style and a stored line record.
constexpr int32_t kStyleReservedBytes = 240;
constexpr int32_t kRecordReservedBytes = 80;
} // namespace

void CIndicatorLineRec::SetColors(vexil::IndicatorLineStyle& style, const BRGBAColorRec& dark,
                                  const BRGBAColorRec& light)
{
    style.colors = CChartDualRGBARec(dark, light);
    style.adornmentColors = style.colors;
}

// Two styles that differ only in the colours of their marks compare as equal, so a caller that
// cares about those must compare them itself.
bool CIndicatorLineRec::IsEqualLineStyle(const vexil::IndicatorLineStyle& a, const vexil::IndicatorLineStyle& b)
{
    return a.colors.IsEqual(b.colors) && a.width == b.width && a.adornment == b.adornment &&
           a.reserved == b.reserved;
}

bool CIndicatorLineRec::IsEqual(const CIndicatorLineRec& other) const
{
    return lineShown == other.lineShown && IsEqualLineStyle(line, other.line) &&
           dropLinesShown == other.dropLinesShown && IsEqualLineStyle(dropLine, other.dropLine) &&
           dropLineBase == other.dropLineBase;
}

// The parts add up to kStyleStreamSize: 32 + 8 + 4 + 32 + 4 + 240 = 320.
void CIndicatorLineRec::StreamOutLineStyle(const vexil::IndicatorLineStyle& style, BStream& stream)
{
    style.colors.StreamOut(stream);
    stream.WriteDouble(style.width.GetScaled());
    stream.WriteLong(style.adornment);
    style.adornmentColors.StreamOut(stream);
    stream.WriteLong(style.reserved);
    stream.WriteZeros(kStyleReservedBytes);
}

void CIndicatorLineRec::StreamInLineStyle(vexil::IndicatorLineStyle& style, BStream& stream)
{
    style.colors.StreamIn(stream);
    style.width.SetScaled(stream.ReadDouble());
    style.adornment = stream.ReadLong();
    style.adornmentColors.StreamIn(stream);
    style.reserved = stream.ReadLong();
    stream.SkipBytes(kStyleReservedBytes);
}

// With two styles of 320 bytes the record takes 1 + 320 + 1 + 320 + 8 + 1 + 80 = 731, which is
// kStreamSize.
void CIndicatorLineRec::StreamOut(BStream& stream) const
{
    stream.WriteBytes(&lineShown, 1);
    StreamOutLineStyle(line, stream);
    stream.WriteBytes(&dropLinesShown, 1);
    StreamOutLineStyle(dropLine, stream);
    stream.WriteDouble(dropLineBase.GetScaled());
    stream.WriteBytes(&reserved, 1);
    stream.WriteZeros(kRecordReservedBytes);
}

void CIndicatorLineRec::StreamIn(BStream& stream)
{
    stream.ReadBytes(&lineShown, 1);
    StreamInLineStyle(line, stream);
    stream.ReadBytes(&dropLinesShown, 1);
    StreamInLineStyle(dropLine, stream);
    dropLineBase.SetScaled(stream.ReadDouble());
    stream.ReadBytes(&reserved, 1);
    stream.SkipBytes(kRecordReservedBytes);
}

void ResizeLineRecs(BVector<CIndicatorLineRec>& lines, int32_t n, const CIndicatorLineRec& fill)
{
    // The sign is checked before the cast, since a negative n would turn into a huge size_t.
    // Existing records keep their content: going from 3 to 5 adds two copies of fill.
    lines.items.resize(size_t(n > 0 ? n : 0), fill);
}
