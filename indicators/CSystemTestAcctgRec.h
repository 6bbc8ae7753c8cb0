#pragma once
// How a system test sizes and charges its trades. Amounts are BPrice values;
// percent fields hold the number of percent (100 = 100 %).

#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/MenuModel.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>

class BStream;

class CSystemTestAcctgRec
{
public:
    int32_t TradeSizeType = 1;          // 1 fixed shares, 2 fixed amount, 3 percent of equity
    BPrice NumShares = BPrice::FromDouble(1);
    BPrice Dollars = BPrice::FromDouble(100);
    BPrice PercentToTrade = BPrice::FromDouble(100);
    BPrice StartingEquity = BPrice::FromDouble(100);
    BPrice Commissions;
    int32_t CommissionType = 1;         // 1 percent, else an amount
    uint8_t RoundTurn = 0;              // the commission covers entry and exit together
    BPrice Slippage;
    int32_t SlippageType = 1;           // 1 percent, else a price amount
    BPrice IdleInterestRate;            // yearly percent on idle equity (type 3)

    // Replaces values a run cannot use: a size type outside 1..3 becomes 1; a zero
    // share count 1, a zero amount 10000, a zero percent 100, a zero starting
    // equity 10000. The other fields stay.
    void Normalize();

    // 69 bytes, big-endian: int32 size type, five scaled doubles (shares,
    // amount, percent, starting equity, commissions), int32 commission type,
    // the round-turn byte, the slippage double, int32 slippage type, the
    // interest double. Stream failures throw BException.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    // The eleven fields as preferences under prefix + "SystemTestAcctg<Field>":
    // prices as plain doubles, int32 fields as numbers, the round-turn flag as
    // a one-byte number. Reading leaves a field whose key is absent unchanged.
    void ReadDefaultPrefs(const BCFString& prefix);
    void WriteDefaultPrefs(const BCFString& prefix) const;

    // One line: trade size; costs ("$0 Comm/Slip" when both are 0, else
    // commissions and slippage); the idle interest for size type 3. brief picks
    // the short wording ("1 Share/Trade").
    BCFString GetDescription(bool brief) const;
};

template <>
struct vexil::StreamMinSize<CSystemTestAcctgRec>
{
    static constexpr int32_t value = 69;
};

// 1 "Fixed Number of Shares", 2 "Fixed Dollar Amount", 3 "Percent of Equity";
// "" for any other type.
BCFString GetTradeSizeTypeText(int32_t type);
// The three names in type order (item index + 1 = type), shown literally,
// without commands.
vexil::MenuModel BuildTradeSizeTypeMenu();
