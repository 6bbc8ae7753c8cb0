#pragma once
// The protective stops of an open position: loss, profit, trailing, inactivity
// and maximum trade length, each with its own switch.

#include "foundation/BPrice.h"
#include "foundation/StreamMinSize.h"
#include "indicators/CTradingSystemExecutionRec.h"

#include <cstdint>

class BStream;

class CTradingSystemStopsRec
{
public:
    static constexpr int32_t kStreamSize = 73;

    uint8_t LossStopBool = 0;
    BPrice LossStopAmt;
    int32_t LossStopType = vexil::kAmountPoints;
    uint8_t ProfitStopBool = 0;
    BPrice ProfitStopAmt;
    int32_t ProfitStopType = vexil::kAmountPoints;
    uint8_t TrailingStopBool = 0;
    BPrice TrailingStopAmt;
    int32_t TrailingStopType = vexil::kAmountPoints;
    BPrice TrailingStopTriggerAfterAmt;
    int32_t TrailingStopTriggerAfterType = vexil::kAmountPoints;
    uint8_t InactivityStopBool = 0;
    int32_t InactivityStopPeriod = 0;
    BPrice InactivityStopAmt;
    int32_t InactivityStopType = vexil::kAmountPoints;
    uint8_t MaxTradeLenBool = 0;
    int32_t MaxTradeLenPeriod = 0;

    // 73 bytes, big-endian, in field order; a short stream throws with the
    // fields before the cut already read.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    bool operator==(const CTradingSystemStopsRec&) const = default;
};

template <>
struct vexil::StreamMinSize<CTradingSystemStopsRec>
{
    static constexpr int32_t value = CTradingSystemStopsRec::kStreamSize;
};
