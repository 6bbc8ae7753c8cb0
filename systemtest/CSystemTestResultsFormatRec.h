#pragma once
// How the results list shows numbers, and which optional columns it shows.

#include "foundation/StreamMinSize.h"

#include <cstdint>

class BStream;

class CSystemTestResultsFormatRec
{
public:
    // The optional columns a list can show: bits 1, 2, 4, 5, 6, 8, 9, 10, 12,
    // 13, 15, 16, 17, 18, 20, 21 and 22.
    static constexpr uint32_t kColumnsInUse = 0x0077B776u;
    // Net P&L, percent net P&L, number of trades, buy & hold P&L, current position.
    static constexpr uint32_t kDefaultColumns = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 15) | (1u << 20);

    int16_t PriceDecimals = 2;          // a BPrice decimals code
    uint8_t PriceNegativeParens = 0;
    uint8_t PriceNegativeRed = 1;
    int16_t PercentDecimals = 2;
    uint8_t PercentNegativeParens = 0;
    uint8_t PercentNegativeRed = 1;
    uint32_t ColumnBits = kDefaultColumns;

    // 12 bytes: int16, two flag bytes, int16, two flag bytes, uint32 bits.
    // Reading keeps only the column bits in use.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    bool operator==(const CSystemTestResultsFormatRec&) const = default;
};

template <>
struct vexil::StreamMinSize<CSystemTestResultsFormatRec>
{
    static constexpr int32_t value = 12;
};
