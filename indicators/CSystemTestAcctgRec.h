#pragma once
// How a system test sizes and charges its trades. Amounts are BPrice values;
// percent fields hold the number of percent (100 = 100 %).

#include "foundation/BPrice.h"

#include <cstdint>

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
};
