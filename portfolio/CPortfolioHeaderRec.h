#pragma once
// A portfolio's header: three number formats, the totals and averages
// switches, a file reference and the labels of the custom trade-data fields.

#include "foundation/BCFString.h"
#include "foundation/BFingerprintedFileRef.h"

#include <array>
#include <cstdint>

class BStream;

struct CPortfolioNumberFormat
{
    int16_t decimals = 2;
    uint8_t negativeInParentheses = 0;
    uint8_t negativeInRed = 0;
};

// Labels 1 to 8 name custom values 1 to 8, labels 9 to 12 custom texts 1 to 4.
using CPortfolioTradeDataLabels = std::array<BCFString, 12>;

class CPortfolioHeaderRec
{
public:
    // Formats 3, 2 and 2 decimals, totals row shown, every label "Untitled".
    CPortfolioHeaderRec();

    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    CPortfolioNumberFormat priceFormat{3, 0, 0};
    CPortfolioNumberFormat currencyFormat;
    CPortfolioNumberFormat percentFormat;
    uint8_t showTotalsRow = 1;
    uint8_t showAveragesRow = 0;
    BFingerprintedFileRef fileRef;
    CPortfolioTradeDataLabels labels;
};
