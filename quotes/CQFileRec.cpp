/*
 * Holds the settings of one quote file in fixed-size fields, converting between strings and
 * length-prefixed Mac Roman bytes. Setters store a text whole or leave the field empty, and
 * getters cap the length byte before they use it. The stream methods move the fields in one fixed
 * order, which gives the record its constant size.
 */
#include "quotes/CQFileRec.h"

#include "foundation/BCFString.h"
#include "foundation/BStream.h"
#include "foundation/LString.h"
#include "foundation/MacRoman.h"
#include "quotes/QuoteDisplayPrefs.h"

#include <algorithm>

namespace {

template <size_t N>
void StoreText(std::array<uint8_t, N>& field, const BCFString& text)
{
    field = std::array<uint8_t, N>{};
    const CFIndex length = text.GetLength();
    // Byte 0 holds the length, so a 50-byte field takes 1 to 49 characters; a text of 50 is
    // dropped, not cut.
    if (length < 1 || length > CFIndex(N - 1))
        return;
    for (CFIndex i = 0; i < length; ++i)
        if (!vexil::UnicodeToMacRoman(text[i], field[size_t(i) + 1]))
        {
            // One character without a Mac Roman form empties the whole field, which also clears
            // the bytes converted before it.
            field = std::array<uint8_t, N>{};
            return;
        }
    field[0] = uint8_t(length);
}

template <size_t N>
void StorePString(std::array<uint8_t, N>& field, ConstStr255Param text)
{
    field = std::array<uint8_t, N>{};
    if (text == nullptr || text[0] < 1 || text[0] > N - 1)
        return;
    // The count is one more than the text length because the length byte is copied too.
    std::copy_n(text, text[0] + 1, field.begin());
}

// The text of a field; a length byte beyond the field counts as the whole field.
template <size_t N>
BCFString TextOf(const std::array<uint8_t, N>& field)
{
    const size_t length = std::min<size_t>(field[0], N - 1);
    return BCFString::FromMacRoman(std::string_view(reinterpret_cast<const char*>(field.data() + 1), length));
}

template <size_t N>
bool SameText(const std::array<uint8_t, N>& a, const std::array<uint8_t, N>& b)
{
    // Lengths are capped as in TextOf: in a 26-byte field a length byte of 200 counts as 25. Bytes
    // after the counted text take no part.
    const auto length = [](const std::array<uint8_t, N>& f) { return uint8_t(std::min<size_t>(f[0], N - 1)); };
    return vexil::CompareTextDefault(a.data() + 1, b.data() + 1, length(a), length(b)) == 0;
}

} // namespace

int16_t CQFileRec::GetDecimalPlaces() const
{
    return decimalPlaces != vexil::kDefaultDecimalPlaces ? decimalPlaces
                                                         : GetSecTypeDecimalPlaces(ticker.GetSecType());
}

int16_t CQFileRec::GetColumnBits() const
{
    return columnBits != 0 ? columnBits : GetSecTypeColumnBits(ticker.GetSecType());
}

void CQFileRec::SetName(const BCFString& text)
{
    StoreText(name, text);
}

void CQFileRec::SetNameFromPString(ConstStr255Param text)
{
    StorePString(name, text);
}

BCFString CQFileRec::GetName() const
{
    return TextOf(name);
}

BCFString CQFileRec::GetFieldName(int32_t index) const
{
    // The range is checked before the cast, since a negative index would become a huge size_t.
    return index >= 0 && index < vexil::kCustomFieldNameCount ? TextOf(fieldNames[size_t(index)]) : BCFString();
}

bool CQFileRec::SpecsEqual(const CQFileRec& other) const
{
    if (namedFieldCount != other.namedFieldCount || decimalPlaces != other.decimalPlaces ||
        columnBits != other.columnBits)
        return false;
    for (size_t i = 0; i < fieldNames.size(); ++i)
        if (!SameText(fieldNames[i], other.fieldNames[i]))
            return false;
    return true;
}

void CQFileRec::StreamOut(BStream& stream) const
{
    // The name takes 50 bytes, the three shorts 6 and the six field names 156, which leaves 20 of
    // the 232 for the ticker.
    ticker.StreamOut(stream);
    stream.WriteBytes(name.data(), int32_t(name.size()));
    stream.WriteShort(namedFieldCount);
    stream.WriteShort(decimalPlaces);
    stream.WriteShort(columnBits);
    for (const auto& field : fieldNames)
        stream.WriteBytes(field.data(), int32_t(field.size()));
}

void CQFileRec::StreamIn(BStream& stream)
{
    ticker.StreamIn(stream);
    // The bytes are kept as read, length byte included; TextOf and SameText cap that length on
    // use.
    stream.ReadBytes(name.data(), int32_t(name.size()));
    namedFieldCount = stream.ReadShort();
    decimalPlaces = stream.ReadShort();
    columnBits = stream.ReadShort();
    for (auto& field : fieldNames)
        stream.ReadBytes(field.data(), int32_t(field.size()));
}
