#pragma once
// Small pieces every reader of the older files shares: the common start, the
// kind-letter check, text fields and the count check made before any list is
// read or allocated.

#include "foundation/BRGBAColorRec.h"
#include "foundation/BStream.h"
#include "textimport/FBHQDQRecords.h"

#include <array>
#include <cstdint>
#include <vector>

namespace FB {

// The older product's 4- and 8-byte decimal numbers, kept as stored.
using N4 = std::array<uint8_t, 4>;
using N8 = std::array<uint8_t, 8>;

// The 8 bytes every old file but the mapping file begins with.
struct CommonStart
{
    std::array<uint8_t, 6> typeTag{};   // 4, the type, 0
    int16_t version = 0;

    void StreamIn(BStream& stream);
    // Throws BException 98763 unless byte 4 (the kind letter) is letter.
    void CheckKind(char letter) const;
};

// A StrN field: its length byte and all N character bytes, as stored.
template <size_t Bytes>
void ReadStr(BStream& stream, std::array<uint8_t, Bytes>& field)
{
    stream.ReadBytes(field.data(), int32_t(Bytes));
}

template <size_t N>
void ReadRaw(BStream& stream, std::array<uint8_t, N>& bytes)
{
    stream.ReadBytes(bytes.data(), int32_t(N));
}

// Reads and drops n bytes (runs longer than one skip included).
void SkipClassicBytes(BStream& stream, int32_t n);
void ReadRGB(BStream& stream, RGBColor& colour);
// Refuses a stored count whose items cannot all fit in the bytes left: throws
// BException kFileDamaged before anything is allocated. Counts <= 0 pass.
void CheckClassicCount(const BStream& stream, int32_t count, int32_t itemSize);
// length raw bytes (a length <= 0 gives none) and a closing 0, checked first.
std::vector<uint8_t> ReadClassicText(BStream& stream, int32_t length);

} // namespace FB
