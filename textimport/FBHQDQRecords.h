#pragma once
// The records of the maker's HQ and DQ quote documents, each read and written field
// by field, big-endian. Text fields are counted strings in a fixed width (a length
// byte, then Mac Roman characters); bytes past the text are written as zeros and
// ignored when read, and so is every reserved area.

#include "foundation/StreamMinSize.h"

#include <array>
#include <cstddef>
#include <cstdint>

class BStream;

namespace FB {

// Str11, Str15, Str33 and Str255 fields: a length byte, then up to N characters.
template <std::size_t N>
using StrField = std::array<uint8_t, N + 1>;

// The type codes of the two documents.
inline constexpr uint32_t kDQDocumentType = 0x76584C69;   // 'vXLi'
inline constexpr uint32_t kHQDocumentType = 0x76584C6A;   // 'vXLj'

// The 370 bytes every document begins with.
struct HQDQFileHeader
{
    std::array<uint8_t, 6> typeTag{};   // 4, the type code, 0
    int16_t version = 1020;
    StrField<255> message{};
    int16_t recordCount = 0;       // DQ: ticker records; HQ: quote-file records
    int16_t lineCount = 0;
    int16_t columnHeadCount = 0;   // HQ only; 0 in DQ documents

    // The tag of a document of this type code.
    void SetType(uint32_t type);
    void StreamIn(BStream& stream);
    void StreamOut(BStream& stream) const;
};

// One ticker of a DQ document.
struct dqTickersRec
{
    StrField<11> ticker{};
    int16_t secType = 0;
    int16_t decimals = 0;   // power of ten of this ticker's stored prices

    void StreamIn(BStream& stream);
    void StreamOut(BStream& stream) const;
    // By the ticker text alone.
    friend bool operator<(const dqTickersRec& a, const dqTickersRec& b);
    friend bool operator==(const dqTickersRec& a, const dqTickersRec& b);
};

// One quote file of an HQ document (also the older product's quote-file record).
struct qFileRec
{
    StrField<11> ticker{};
    StrField<33> name{};
    int16_t secType = 0;
    int16_t decimals = 0;
    int16_t displayDecimals = 0;
    int16_t columnBits = 0;   // read only for Market Data files
    int16_t lineCount = 0;    // low 16 bits of the source file's line count
    int16_t marker = 1;

    void StreamIn(BStream& stream);
    void StreamOut(BStream& stream) const;
    // By the ticker text; equal also needs the same security type.
    friend bool operator<(const qFileRec& a, const qFileRec& b);
    friend bool operator==(const qFileRec& a, const qFileRec& b);
};

// The six field names of one Market Data quote file of an HQ document.
struct hqColHeadRec
{
    int16_t fileIndex = 0;   // 1-based position of its qFileRec
    std::array<StrField<15>, 6> fieldNames{};

    void StreamIn(BStream& stream);
    void StreamOut(BStream& stream) const;
    friend bool operator<(const hqColHeadRec& a, const hqColHeadRec& b) { return a.fileIndex < b.fileIndex; }
    friend bool operator==(const hqColHeadRec& a, const hqColHeadRec& b) { return a.fileIndex == b.fileIndex; }
};

// One quote line: prices times 10^decimals of its ticker or file, volume and open
// interest whole. Bytes 2..31 are the older product's quote line.
struct HQDQqLineRec
{
    int16_t fileIndex = 0;   // 1-based position of its ticker or quote-file record
    uint32_t date = 0;
    int32_t open = 0;
    int32_t high = 0;
    int32_t low = 0;
    int32_t close = 0;
    int32_t volume = 0;
    int32_t openInterest = 0;

    void StreamIn(BStream& stream);
    void StreamOut(BStream& stream) const;
    friend bool operator<(const HQDQqLineRec& a, const HQDQqLineRec& b) { return a.fileIndex < b.fileIndex; }
    friend bool operator==(const HQDQqLineRec& a, const HQDQqLineRec& b) { return a.fileIndex == b.fileIndex; }
};

inline constexpr int32_t kHeaderSize = 370;

} // namespace FB

template <>
struct vexil::StreamMinSize<FB::dqTickersRec>
{
    static constexpr int32_t value = 28;
};
template <>
struct vexil::StreamMinSize<FB::qFileRec>
{
    static constexpr int32_t value = 104;
};
template <>
struct vexil::StreamMinSize<FB::hqColHeadRec>
{
    static constexpr int32_t value = 132;
};
template <>
struct vexil::StreamMinSize<FB::HQDQqLineRec>
{
    static constexpr int32_t value = 36;
};
