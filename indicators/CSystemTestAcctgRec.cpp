#include "indicators/CSystemTestAcctgRec.h"

void CSystemTestAcctgRec::Normalize()
{
    if (TradeSizeType < 1 || TradeSizeType > 3)
        TradeSizeType = 1;
    if (NumShares == 0.0)
        NumShares = BPrice::FromDouble(1);
    if (Dollars == 0.0)
        Dollars = BPrice::FromDouble(10000);
    if (PercentToTrade == 0.0)
        PercentToTrade = BPrice::FromDouble(100);
    if (StartingEquity == 0.0)
        StartingEquity = BPrice::FromDouble(10000);
}
