/*
 * Reads and writes the fixed-size records of the quote documents through a BStream. Each StreamOut
 * emits its fields in the order and widths that the matching StreamIn consumes, so a change to one
 * needs the same change in the other and in the sizes the header declares. Text fields pass
 * through ReadText and WriteText, which lean on TextLength to bound the stored length byte. The
 * comparisons here use that same bound and look at ticker text only, apart from the equality of
 * qFileRec.
 */
#include "textimport/FBHQDQRecords.h"

#include "foundation/BStream.h"
#include "foundation/LString.h"

#include <algorithm>

namespace FB {
namespace {

// Bounds the stored length byte by the room in the field: with M = 12, a byte of 200 counts as 11
// characters. Without the bound, callers would index past the array.
template <size_t M>
uint8_t TextLength(const std::array<uint8_t, M>& field)
{
    return uint8_t(std::min<size_t>(field[0], M - 1));
}

// Reads the field and forgets whatever follows its text.
template <size_t M>
void ReadText(BStream& stream, std::array<uint8_t, M>& field)
{
    stream.ReadBytes(field.data(), int32_t(field.size()));
    // The length byte itself stays as read, even when too large, so later users must bound it
    // again. A full field leaves nothing to fill.
    std::fill(field.begin() + 1 + TextLength(field), field.end(), uint8_t(0));
}

template <size_t M>
void WriteText(BStream& stream, const std::array<uint8_t, M>& field)
{
    // Built in a zeroed copy, so leftovers behind the text do not reach the stream and the
    // caller's field stays unchanged.
    std::array<uint8_t, M> clean{};
    const uint8_t length = TextLength(field);
    clean[0] = length;
    std::copy_n(field.begin() + 1, length, clean.begin() + 1);
    stream.WriteBytes(clean.data(), int32_t(clean.size()));
}

// Reserved areas: zeros out, ignored in.
void Reserved(BStream& stream, int32_t size)
{
    stream.SkipBytes(size);
}

template <size_t M>
int16_t CompareTexts(const std::array<uint8_t, M>& a, const std::array<uint8_t, M>& b)
{
    return vexil::CompareTextDefault(a.data() + 1, b.data() + 1, TextLength(a), TextLength(b));
}

} // namespace

void HQDQFileHeader::SetType(uint32_t type)
{
    // For kDQDocumentType this gives 4, 0x76, 0x58, 0x4C, 0x69, 0: high byte first, whatever the
    // machine's own byte order.
    typeTag = {4, uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8), uint8_t(type), 0};
}

void HQDQFileHeader::StreamIn(BStream& stream)
{
    stream.ReadBytes(typeTag.data(), int32_t(typeTag.size()));
    version = stream.ReadShort();
    ReadText(stream, message);
    recordCount = stream.ReadShort();
    lineCount = stream.ReadShort();
    columnHeadCount = stream.ReadShort();
    Reserved(stream, 100);
}

void HQDQFileHeader::StreamOut(BStream& stream) const
{
    stream.WriteBytes(typeTag.data(), int32_t(typeTag.size()));
    stream.WriteShort(version);
    WriteText(stream, message);
    stream.WriteShort(recordCount);
    stream.WriteShort(lineCount);
    stream.WriteShort(columnHeadCount);
    stream.WriteZeros(100);
}

void dqTickersRec::StreamIn(BStream& stream)
{
    ReadText(stream, ticker);
    secType = stream.ReadShort();
    // Dropped, but it must be consumed: decimals sits at byte 16, after 12 of ticker, 2 of type
    // and these 2.
    stream.ReadShort();
    decimals = stream.ReadShort();
    Reserved(stream, 10);
}

void dqTickersRec::StreamOut(BStream& stream) const
{
    WriteText(stream, ticker);
    stream.WriteShort(secType);
    stream.WriteShort(0);
    stream.WriteShort(decimals);
    stream.WriteZeros(10);
}

bool operator<(const dqTickersRec& a, const dqTickersRec& b)
{
    return CompareTexts(a.ticker, b.ticker) < 0;
}

bool operator==(const dqTickersRec& a, const dqTickersRec& b)
{
    return CompareTexts(a.ticker, b.ticker) == 0;
}

void qFileRec::StreamIn(BStream& stream)
{
    ReadText(stream, ticker);
    ReadText(stream, name);
    secType = stream.ReadShort();
    decimals = stream.ReadShort();
    displayDecimals = stream.ReadShort();
    columnBits = stream.ReadShort();
    lineCount = stream.ReadShort();
    marker = stream.ReadShort();
    Reserved(stream, 46);
}

void qFileRec::StreamOut(BStream& stream) const
{
    WriteText(stream, ticker);
    WriteText(stream, name);
    stream.WriteShort(secType);
    stream.WriteShort(decimals);
    stream.WriteShort(displayDecimals);
    stream.WriteShort(columnBits);
    stream.WriteShort(lineCount);
    stream.WriteShort(marker);
    stream.WriteZeros(46);
}

bool operator<(const qFileRec& a, const qFileRec& b)
{
    return CompareTexts(a.ticker, b.ticker) < 0;
}

bool operator==(const qFileRec& a, const qFileRec& b)
{
    // Two records with one ticker but different types are neither less nor equal, so "not less
    // either way" does not mean equal here.
    return CompareTexts(a.ticker, b.ticker) == 0 && a.secType == b.secType;
}

void hqColHeadRec::StreamIn(BStream& stream)
{
    fileIndex = stream.ReadShort();
    for (auto& name : fieldNames)
        ReadText(stream, name);
    Reserved(stream, 34);
}

void hqColHeadRec::StreamOut(BStream& stream) const
{
    stream.WriteShort(fileIndex);
    for (const auto& name : fieldNames)
        WriteText(stream, name);
    stream.WriteZeros(34);
}

void HQDQqLineRec::StreamIn(BStream& stream)
{
    fileIndex = stream.ReadShort();
    date = stream.ReadULong();
    open = stream.ReadLong();
    high = stream.ReadLong();
    low = stream.ReadLong();
    close = stream.ReadLong();
    volume = stream.ReadLong();
    stream.ReadShort();
    openInterest = stream.ReadLong();
    Reserved(stream, 4);
}

void HQDQqLineRec::StreamOut(BStream& stream) const
{
    stream.WriteShort(fileIndex);
    stream.WriteULong(date);
    stream.WriteLong(open);
    stream.WriteLong(high);
    stream.WriteLong(low);
    stream.WriteLong(close);
    stream.WriteLong(volume);
    stream.WriteShort(0);
    stream.WriteLong(openInterest);
    stream.WriteZeros(4);
}

} // namespace FB
