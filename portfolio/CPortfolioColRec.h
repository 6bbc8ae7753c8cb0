#pragma once
// One column of a portfolio: its kind, title and the parameters of its
// computation in ten slots of each of five value types.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"

#include <array>
#include <cstdint>

class BStream;

namespace vexil {

inline constexpr int32_t kPortfolioParamSlots = 10;

// Column kinds; 0 marks a free column slot.
enum PortfolioColumnKind : int32_t {
    kPortfolioKindFree = 0,
    kPortfolioKindRank = 1,
    kPortfolioKindSecurityType = 10,
    kPortfolioKindSecurityName = 11,
    kPortfolioKindFileDates = 12,
    kPortfolioKindQuote = 100,
    kPortfolioKindChange = 110,
    kPortfolioKindRange = 111,
    kPortfolioKindMovingAverage = 112,
    kPortfolioKindVolume = 113,
    kPortfolioKindCandlestick = 114,
    kPortfolioKindAudit = 120,
    kPortfolioKindTradeData = 200,
    kPortfolioKindCostBasis = 210,
    kPortfolioKindSalesValue = 211,
    kPortfolioKindDaysOwned = 212,
    kPortfolioKindPnL = 220,
    kPortfolioKindROI = 221,
    kPortfolioKindCustomIndicator = 300,
    kPortfolioKindTradingSystem = 301,
    kPortfolioKindScan = 302,
    kPortfolioKindTicker = 9999,
};

} // namespace vexil

class CPortfolioColRec
{
public:
    // A free column: kind 0, every parameter 0 or empty.
    CPortfolioColRec();
    // The given kind with every parameter 0 (not the preference defaults).
    CPortfolioColRec(int32_t kind, const BCFString& name);

    // Clears name, flags, integers, prices, dates and strings; the kind too
    // when resetKind is set.
    void SetDefaults(bool resetKind);

    // True when both columns compute the same cells; names are compared
    // ignoring case unless ignoreName.
    bool IsSameComputation(const CPortfolioColRec& other, bool ignoreName) const;

    void StreamOut(BStream& stream) const;
    // Passes every stream BException on; a failure leaves the column partly read.
    void StreamIn(BStream& stream);

    int32_t kind = 0;
    BCFString name;
    std::array<uint8_t, vexil::kPortfolioParamSlots> flags{};
    std::array<int32_t, vexil::kPortfolioParamSlots> ints{};
    std::array<BPrice, vexil::kPortfolioParamSlots> prices{};
    std::array<BDate, vexil::kPortfolioParamSlots> dates{};
    std::array<BCFString, vexil::kPortfolioParamSlots> strings{};
};

// Smallest stream form: empty name and strings.
inline constexpr int32_t kPortfolioColumnMinStreamSize = 218;
