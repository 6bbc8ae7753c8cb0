#pragma once
// How the orders of one side of a trading system (its entries, or its rule
// exits) are executed: at market on the close or the open after a delay, or by
// limit and/or stop orders placed at a distance from a price of the signal bar.

#include "foundation/BPrice.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>

class BStream;

namespace vexil {
// Values of OrderType and of amount and basis fields.
inline constexpr int32_t kOrderMarketOnClose = 1;
inline constexpr int32_t kOrderMarketOnOpen = 2;
inline constexpr int32_t kOrderLimitStop = 4;
inline constexpr int32_t kAmountPercent = 1;
inline constexpr int32_t kAmountPoints = 2;
} // namespace vexil

class CTradingSystemExecutionRec
{
public:
    static constexpr int32_t kStreamSize = 47;

    int32_t OrderType = vexil::kOrderMarketOnClose;   // 1 on close, 2 on open, 4 limit and/or stop
    int32_t WhenTaken = 1;                            // market orders: 1 today ... 4 in 3 periods
    uint8_t UseLimit = 0;
    uint8_t UseStop = 0;
    BPrice LimitTriggerAmt;
    int32_t LimitTriggerType = vexil::kAmountPoints;
    int32_t LimitTriggerBasis = 4;                    // 1 open, 2 high, 3 low, 4 close
    BPrice StopTriggerAmt;
    int32_t StopTriggerType = vexil::kAmountPoints;
    int32_t StopTriggerBasis = 4;
    uint8_t TriggerBool = 0;                          // cancel unfilled orders after TriggerPeriods
    int32_t TriggerPeriods = 0;

    // 47 bytes, big-endian, in field order. A short stream throws its BException
    // with the fields before the cut already read.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    bool operator==(const CTradingSystemExecutionRec&) const = default;
};

template <>
struct vexil::StreamMinSize<CTradingSystemExecutionRec>
{
    static constexpr int32_t value = CTradingSystemExecutionRec::kStreamSize;
};
