#pragma once
// The older product's portfolio and portfolio view file ('vXLt'): a 4358-byte
// header with sort slots, format words and 21 column blocks, then the rows and
// the trades (each list a lone int16 when empty).

#include "upgrade/FBClassicRead.h"

#include <array>
#include <vector>

namespace FB {

inline constexpr int32_t kClassicPortfolioHeaderSize = 4358;
inline constexpr int32_t kClassicPortfolioRowSize = 30;
inline constexpr int32_t kClassicPortfolioTradeSize = 300;

struct portSortSlot
{
    int16_t column = 0;
    int16_t order = 0;
};

struct portColumnRec
{
    int16_t kind = 0;   // 1..20
    int16_t flag1 = 0;
    int16_t flag2 = 0;
    int16_t period = 0;
    int32_t date = 0;
    int16_t flag3 = 0;
    std::array<int16_t, 4> options{};
    StrField<31> customTitle{};
    int16_t useCustomTitle = 0;
    StrField<33> documentName{};   // custom indicator, trading system or scan shown
};

struct portTickerRec
{
    StrField<11> ticker{};
    int16_t secType = 0;
    int16_t tradeNumber = 0;   // 1-based position in the trades, 0 none
};

struct portTradeRec
{
    uint32_t purchaseDate = 0;
    N4 shares{};
    N4 purchasePrice{};
    N4 purchaseCommission{};
    int32_t salesDate = 0;
    N4 salesPrice{};
    N4 salesCommission{};
    N4 customValue{};
    StrField<101> comment{};
    N4 multiplier{};
};

struct PortfolioFile
{
    CommonStart start;
    std::array<portSortSlot, 5> sortSlots{};
    int16_t formatCode = 0;
    int16_t formatWord2 = 0;
    int16_t formatWord3 = 0;
    int16_t rowCount = 0;
    int16_t tradeCount = 0;
    int16_t columnCount = 0;   // converted blocks, counted from block 1
    std::array<portColumnRec, 21> columns{};
    std::vector<portTickerRec> rows;
    std::vector<portTradeRec> trades;

    // The header, then the kind check (98763 for a letter other than 't'); with
    // headerOnly nothing more. Row and trade counts the bytes left cannot hold
    // throw kFileDamaged before anything is allocated.
    void StreamIn(BStream& stream, bool headerOnly);
};

} // namespace FB
