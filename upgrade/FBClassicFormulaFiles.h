#pragma once
// The older product's formula documents: custom indicator ('vXLg'), database scan
// ('vXLe') and trading system ('vXLz'). A fixed part, the kind check, then each
// formula as Mac Roman bytes of its stored length with a closing 0 added.

#include "upgrade/FBClassicRead.h"

#include <array>
#include <vector>

namespace FB {

struct CustomIndicatorFile
{
    CommonStart start;
    StrField<101> description{};
    Rect windowBounds;
    int16_t formulaLength = 0;
    std::vector<uint8_t> formula{0};   // formulaLength bytes and a 0

    // Wrong kind letter: 98763 (checked after the fixed part); a length the bytes
    // left cannot hold: kFileDamaged.
    void StreamIn(BStream& stream);
};

struct ScanFile
{
    CommonStart start;
    StrField<101> description{};
    Rect windowBounds;
    int16_t formulaLength = 0;
    std::vector<uint8_t> formula{0};

    void StreamIn(BStream& stream);
};

// An amount of a trading-system order or stop and its unit code.
struct ClassicAmount
{
    N8 amount{};
    int16_t type = 0;
};

struct TradingSystemFile
{
    CommonStart start;
    StrField<101> description{};
    Rect windowBounds;
    std::array<int16_t, 4> ruleTypes{};        // Enter Long, Exit Long, Enter Short, Exit Short
    std::array<int16_t, 4> formulaLengths{};
    int16_t orderType = 0;
    int16_t whenTaken = 0;
    N8 triggerAmount{};
    int16_t triggerType = 0;
    int16_t triggerBasis = 0;
    int16_t triggerFlag = 0;
    int16_t triggerPeriods = 0;
    int16_t lossStopFlag = 0;
    ClassicAmount lossStop;
    int16_t profitStopFlag = 0;
    ClassicAmount profitStop;
    int16_t trailingStopFlag = 0;
    ClassicAmount trailingStop;
    ClassicAmount trailingTriggerAfter;
    int16_t inactivityStopFlag = 0;
    int16_t inactivityPeriod = 0;
    ClassicAmount inactivityStop;
    int16_t lockFlag = 0;
    // The old lock password as stored; only ever turned into a verifier, never
    // written, logged or shown.
    StrField<31> password{};
    std::array<std::vector<uint8_t>, 4> formulas{};   // rule order, each 0-terminated

    void StreamIn(BStream& stream);
};

inline constexpr int32_t kClassicTradingSystemFixedSize = 1608;

} // namespace FB
