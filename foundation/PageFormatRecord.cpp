/*
 * Converts a page format to and from its fixed-size byte form. Writer and reader go through the
 * same fields in the same order, so a change to one needs the same change in the other and in
 * kFlattenedPageFormatSize. The reader takes nothing on faith: it checks size, tag and version
 * before the fields, then ranges, then whether the margins fit the turned page.
 */
#include "foundation/PageFormatRecord.h"

#include "foundation/BDataStream.h"
#include "foundation/Handles.h"
#include "foundation/MacTypes.h"

#include <cmath>

namespace vexil {

namespace {

constexpr OSType kPageFormatTag = FourCharCode("VXpf");
constexpr int16_t kPageFormatVersion = 1;
// Far beyond any paper: about 35 metres.
constexpr double kLargestPaperPoints = 100000.0;
constexpr double kLargestScalePercent = 10000.0;

// The finite test refuses NaN and infinity. Zero passes, as margins need; a paper side of zero is
// refused later, when the margins are compared with it.
bool IsLength(double v, double upTo)
{
    return std::isfinite(v) && v >= 0 && v <= upTo;
}

} // namespace

StHandle FlattenPageFormatRecord(const PageFormatRecord& format)
{
    Handle h = nullptr;
    NewHandleOrThrow(h, kFlattenedPageFormatSize, true);
    StHandle flattened(h, false);
    StLockedHandle lock(h);
    BDataStream stream;
    stream.SetBuffer(HandleBytes(h), kFlattenedPageFormatSize);
    stream.WriteULong(kPageFormatTag);
    stream.WriteShort(kPageFormatVersion);
    stream.WriteDouble(format.paperWidth);
    stream.WriteDouble(format.paperHeight);
    // Written as an explicit 0 or 1 because the reader refuses other values.
    const uint8_t landscape = format.landscape ? 1 : 0;
    stream.WriteBytes(&landscape, 1);
    stream.WriteDouble(format.left);
    stream.WriteDouble(format.top);
    stream.WriteDouble(format.right);
    stream.WriteDouble(format.bottom);
    stream.WriteDouble(format.scalePercent);
    return flattened;
}

std::optional<PageFormatRecord> UnflattenPageFormatRecord(const StHandle& flattened)
{
    const Handle h = flattened.Get();
    // The size must match exactly, so the reads below, which add up to 4 + 2 + 16 + 1 + 32 + 8 =
    // 63 bytes, stay within the block.
    if (h == nullptr || GetHandleSize(h) != kFlattenedPageFormatSize)
        return std::nullopt;
    StLockedHandle lock(h);
    BDataStream stream;
    stream.SetReadOnlyBuffer(HandleBytes(h), kFlattenedPageFormatSize);
    // The order of the two reads matters, as each one moves the stream on: the tag comes first,
    // and a wrong one ends the call before the version is read.
    if (stream.ReadULong() != kPageFormatTag || stream.ReadShort() != kPageFormatVersion)
        return std::nullopt;
    PageFormatRecord format;
    format.paperWidth = stream.ReadDouble();
    format.paperHeight = stream.ReadDouble();
    // The raw byte is kept beside the bool, since after the conversion a damaged value such as 7
    // would look like plain landscape.
    uint8_t landscape = 0;
    stream.ReadBytes(&landscape, 1);
    format.landscape = landscape != 0;
    format.left = stream.ReadDouble();
    format.top = stream.ReadDouble();
    format.right = stream.ReadDouble();
    format.bottom = stream.ReadDouble();
    format.scalePercent = stream.ReadDouble();
    if (!IsLength(format.paperWidth, kLargestPaperPoints) || !IsLength(format.paperHeight, kLargestPaperPoints) ||
        landscape > 1 || !IsLength(format.scalePercent, kLargestScalePercent))
        return std::nullopt;
    // Margins belong to the page as it lies, turned for landscape; a page they leave
    // no printable area on is not a page.
    const double across = format.landscape ? format.paperHeight : format.paperWidth;
    // Paper of 595 by 842 points in landscape is 842 across and 595 down, so a left margin of 700
    // can fit there but not in portrait.
    const double down = format.landscape ? format.paperWidth : format.paperHeight;
    // Each margin is checked alone before the sums, so a negative one cannot make up for another
    // that is too large. Margins that exactly use up the page are refused too: 300 and 295 on 595
    // across leave nothing.
    if (!IsLength(format.left, across) || !IsLength(format.right, across) || !IsLength(format.top, down) ||
        !IsLength(format.bottom, down) || format.left + format.right >= across || format.top + format.bottom >= down)
        return std::nullopt;
    return format;
}

} // namespace vexil
