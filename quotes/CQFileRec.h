#pragma once
// The quote-file spec: ticker, security name, display settings and
// custom field names. 232 bytes in the file.

#include "foundation/MacTypes.h"
#include "quotes/CTickerID.h"

#include <array>
#include <cstdint>

class BCFString;
class BStream;

namespace vexil {
// A length-prefixed name field: length byte + up to 49 / 25 Mac Roman bytes.
using SecurityNameBytes = std::array<uint8_t, 50>;
using FieldNameBytes = std::array<uint8_t, 26>;
inline constexpr int16_t kDefaultDecimalPlaces = 999;
inline constexpr int16_t kCustomFieldNameCount = 6;
} // namespace vexil

class CQFileRec
{
public:
    CTickerID ticker;
    vexil::SecurityNameBytes name{};
    int16_t namedFieldCount = 0;   // 0 standard names, 6 the custom names apply
    int16_t decimalPlaces = vexil::kDefaultDecimalPlaces;   // 999 = the type's default
    int16_t columnBits = 0;   // mask of field bits 2..64; 0 = the type's default
    std::array<vexil::FieldNameBytes, 6> fieldNames{};   // Open .. Open Interest

    // The cleared record: empty ticker, type 0, no name, 999 decimals, columns 0.
    CQFileRec() = default;
    void Clear() { *this = CQFileRec(); }

    // Own value, or the type's default when 999 (mixed-list default outside 1..7).
    int16_t GetDecimalPlaces() const;
    void SetDecimalPlaces(int16_t places) { decimalPlaces = places; }
    // Own value, or the type's default when 0 (126 for type 0).
    int16_t GetColumnBits() const;
    void SetColumnBits(int16_t bits) { columnBits = bits; }
    // A text of 1..49 characters; any other length (or one not in Mac Roman) stores "".
    void SetName(const BCFString& text);
    void SetNameFromPString(ConstStr255Param text);
    BCFString GetName() const;
    // Custom name of field index 0..5 (Open .. Open Interest); "" when not set.
    BCFString GetFieldName(int32_t index) const;
    // Same named-field count, decimals, columns and six names (ticker comparison);
    // ticker and name take no part.
    bool SpecsEqual(const CQFileRec& other) const;

    // The 232 bytes in file order (ticker, type, name, three int16, six names).
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    // Ordered and equal by ticker.
    friend bool operator<(const CQFileRec& a, const CQFileRec& b) { return a.ticker < b.ticker; }
    friend bool operator==(const CQFileRec& a, const CQFileRec& b) { return a.ticker == b.ticker; }
};

template <>
struct vexil::StreamMinSize<CQFileRec>
{
    static constexpr int32_t value = 232;
};
