/*
 * Reading helpers for the old formats: some fill fields in stored order, others throw before the
 * caller goes on with a wrong kind letter or an impossible count.
 */
#include "upgrade/FBClassicRead.h"

#include "foundation/BException.h"
#include "upgrade/ClassicFolders.h"

#include <algorithm>

namespace FB {

void CommonStart::StreamIn(BStream& stream)
{
    stream.ReadBytes(typeTag.data(), int32_t(typeTag.size()));
    version = stream.ReadShort();
}

void CommonStart::CheckKind(char letter) const
{
    if (typeTag[4] != uint8_t(letter))
        BException::Throw(vexil::kClassicWrongKind);
}

void SkipClassicBytes(BStream& stream, int32_t n)
{
    // One SkipBytes call gets at most kMaxZeroRun bytes; a zero or negative n skips nothing.
    while (n > 0)
    {
        const int32_t step = std::min(n, vexil::kMaxZeroRun);
        stream.SkipBytes(step);
        n -= step;
    }
}

void ReadRGB(BStream& stream, RGBColor& colour)
{
    colour.red = stream.ReadUShort();
    colour.green = stream.ReadUShort();
    colour.blue = stream.ReadUShort();
}

void CheckClassicCount(const BStream& stream, int32_t count, int32_t itemSize)
{
    // Multiplied in 64 bits: 100,000,000 items of 30 bytes are 3,000,000,000, which int32_t cannot
    // hold.
    if (count > 0 && int64_t(count) * itemSize > stream.GetBytesLeft())
        BException::Throw(vexil::kFileDamaged);
}

std::vector<uint8_t> ReadClassicText(BStream& stream, int32_t length)
{
    length = std::max(length, 0);
    CheckClassicCount(stream, length, 1);
    // The extra zeroed byte is the closing 0, present even for length 0.
    std::vector<uint8_t> text(size_t(length) + 1, 0);
    stream.ReadBytes(text.data(), length);
    return text;
}

} // namespace FB
