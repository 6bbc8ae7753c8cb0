/*
 * Holds a column's kind, title and parameters, compares two columns and streams them. Every column
 * carries the same ten slots of each value type, and its kind decides which of them matter. The
 * comparison goes by a table of those slots, so leftovers in the others do not make two columns
 * differ. Streaming ignores the table and moves all slots in one fixed order, which the reader and
 * the writer must share.
 */
#include "portfolio/CPortfolioColRec.h"

#include "foundation/BStream.h"

CPortfolioColRec::CPortfolioColRec()
{
    SetDefaults(true);
}

CPortfolioColRec::CPortfolioColRec(int32_t kind_, const BCFString& name_) : kind(kind_)
{
    // The kind is already set by the initializer, so it must not be reset here; the name is
    // assigned afterwards because SetDefaults clears it.
    SetDefaults(false);
    name = name_;
}

void CPortfolioColRec::SetDefaults(bool resetKind)
{
    if (resetKind)
        kind = 0;
    name = BCFString();
    flags.fill(0);
    ints.fill(0);
    prices.fill(BPrice());
    dates.fill(BDate());
    strings.fill(BCFString());
}

namespace {

// Which slots decide a kind's cells.
struct ComparedSlots
{
    unsigned flags = 0;   // bit i: flags[i]
    unsigned ints = 0;    // bit i: ints[i]
    bool date0 = false;
    bool string0 = false;
    bool string0IgnoreCase = false;
};

// The braces fill flags, ints, date0, string0 and string0IgnoreCase in that order. ROI's {0b11,
// 0b11, true} thus compares flags[0], flags[1], ints[0], ints[1] and dates[0]. A parameter that
// begins to affect a kind's cells must be added here, or two columns that compute different cells
// will count as the same.
ComparedSlots SlotsOf(int32_t kind)
{
    switch (kind) {
    case vexil::kPortfolioKindRank:
    case vexil::kPortfolioKindSecurityName:
        return {0b1, 0};
    case vexil::kPortfolioKindSecurityType:
    case vexil::kPortfolioKindFileDates:
    case vexil::kPortfolioKindVolume:
    case vexil::kPortfolioKindTradeData:
        return {0, 0b1};
    case vexil::kPortfolioKindQuote:
    case vexil::kPortfolioKindRange:
        return {0, 0b11, true};
    case vexil::kPortfolioKindChange:
        return {0, 0b111, true};
    case vexil::kPortfolioKindMovingAverage:
        return {0, 0b111};
    case vexil::kPortfolioKindAudit:
        return {0, 0b1, false, true, true};
    case vexil::kPortfolioKindCostBasis:
    case vexil::kPortfolioKindSalesValue:
        return {0b1, 0b11};
    case vexil::kPortfolioKindDaysOwned:
        return {0b1, 0b1, false, true};
    case vexil::kPortfolioKindPnL:
        return {0b1, 0b111, true};
    case vexil::kPortfolioKindROI:
        return {0b11, 0b11, true};
    case vexil::kPortfolioKindCustomIndicator:
    case vexil::kPortfolioKindScan:
        return {0, 0b1, true, true};
    case vexil::kPortfolioKindTradingSystem:
        return {0, 0b11, true, true};
    // A kind not listed has no deciding parameters, so its columns differ only by kind and name.
    default:
        return {};
    }
}

} // namespace

bool CPortfolioColRec::IsSameComputation(const CPortfolioColRec& other, bool ignoreName) const
{
    if (kind != other.kind)
        return false;
    if (!ignoreName && !name.IsEqual(other.name, false))
        return false;
    const ComparedSlots slots = SlotsOf(kind);
    for (size_t i = 0; i < size_t(vexil::kPortfolioParamSlots); ++i) {
        if ((slots.flags >> i & 1u) && flags[i] != other.flags[i])
            return false;
        if ((slots.ints >> i & 1u) && ints[i] != other.ints[i])
            return false;
    }
    if (slots.date0 && dates[0].GetSeconds() != other.dates[0].GetSeconds())
        return false;
    // The first string is compared with case, except for audit columns.
    if (slots.string0 && !strings[0].IsEqual(other.strings[0], !slots.string0IgnoreCase))
        return false;
    return true;
}

// There is no count or tag between the fields, so a change of order or slot count here must be
// made in StreamIn too and makes columns already stored unreadable.
void CPortfolioColRec::StreamOut(BStream& stream) const
{
    stream.WriteLong(kind);
    name.StreamOut(stream);
    stream.WriteBytes(flags.data(), vexil::kPortfolioParamSlots);
    for (int32_t value : ints)
        stream.WriteLong(value);
    for (const BPrice& value : prices)
        value.StreamOut(stream);
    for (const BDate& value : dates)
        value.StreamOut(stream);
    for (const BCFString& value : strings)
        value.StreamOut(stream);
}

void CPortfolioColRec::StreamIn(BStream& stream)
{
    kind = stream.ReadLong();
    name.StreamIn(stream);
    stream.ReadBytes(flags.data(), vexil::kPortfolioParamSlots);
    for (int32_t& value : ints)
        value = stream.ReadLong();
    for (BPrice& value : prices)
        value.StreamIn(stream);
    for (BDate& value : dates)
        value.StreamIn(stream);
    for (BCFString& value : strings)
        value.StreamIn(stream);
}
