#pragma once
// One trade of a tested item, as the trade list keeps it (in the order the
// trades closed).

#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>

class BStream;

class CSystemTestTradeListRec
{
public:
    static constexpr int32_t kStreamSize = 44;

    int32_t Type = 0;        // 1 long, 2 short
    int32_t Bars = 0;        // exit bar index - entry bar index, at least 1
    BDate EntryDate;
    BDate ExitDate;          // an open trade: the last bar's date
    BPrice PLPoints;
    BPrice PLPercent;        // 100 x PLPoints / |entry|
    int32_t ExitReason = 0;  // 0 exit rule, 32 loss ... 160 maximum length stop; -1 still open
    BPrice Position;         // the entry price, negative for a short trade

    // 44 bytes in field order, big-endian.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    // Lists of trades order and match trades by their entry date alone.
    bool operator<(const CSystemTestTradeListRec& other) const
    {
        return EntryDate.GetSeconds() < other.EntryDate.GetSeconds();
    }
    bool operator==(const CSystemTestTradeListRec& other) const
    {
        return EntryDate.GetSeconds() == other.EntryDate.GetSeconds();
    }
};

template <>
struct vexil::StreamMinSize<CSystemTestTradeListRec>
{
    static constexpr int32_t value = CSystemTestTradeListRec::kStreamSize;
};
