#pragma once
// The trade data of one portfolio row: shares, purchase and sale, custom fields.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"

#include <array>

class BStream;

class CPortfolioTradeDataRec
{
public:
    BPrice shares;
    BPrice multiplier = BPrice::FromDouble(1.0);
    BCFString comment;
    BDate purchaseDate;
    BPrice purchasePrice;
    BPrice purchaseCommission;
    BPrice purchaseFees;
    BDate salesDate;
    BPrice salesPrice;
    BPrice salesCommission;
    BPrice salesFees;
    std::array<BPrice, 8> customValues{};
    std::array<BCFString, 4> customTexts{};

    // 136 fixed bytes, then the custom texts, then the comment: the comment
    // goes last in the stream although it is third in memory.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};

// Smallest stream form: 136 fixed bytes and five empty strings.
inline constexpr int32_t kPortfolioTradeDataMinStreamSize = 156;
