#pragma once
// A chosen set of tickers for batch processes, scans and system tests: an explicit
// list, the VadovuRuroze tickers of some security types, or the tickers of a
// portfolio file. All four fields are kept whatever the kind; the kind decides
// which of them count. Stream form, big-endian: int32 kind, int32 type bits, the
// portfolio handle (int32 size or -1, bytes), the list's duplicates byte, int32
// count N, N identities of 20 bytes.

#include "containers/BVectorSorted.h"
#include "foundation/StHandle.h"
#include "quotes/CTickerID.h"

#include <cstdint>

class BCFString;
class BStream;

class CBatchTickerSelectionRec
{
public:
    // Kinds of selection.
    enum : int32_t
    {
        kExplicitList = 1,
        kSecurityTypes = 2,
        kPortfolioFile = 3,
    };

    int32_t kind = kSecurityTypes;
    int32_t typeBits = 1;       // security-type selection bits (1 stock ... 64 market data)
    StHandle portfolioFile;     // our alias record of the portfolio file; null when none
    BVectorSorted<CTickerID> tickers;   // the explicit list in identity order

    // Stocks (kind 2, bits 1), no portfolio, an empty list.
    CBatchTickerSelectionRec() = default;

    // One line for windows: the portfolio's name, "All", the plural type names
    // joined by ", ", or the number of listed tickers; "None" when nothing is chosen.
    BCFString GetDescription() const;
    // How many tickers the selection stands for; a portfolio that cannot be read
    // counts what was read (0 when nothing).
    int32_t CountTickers() const;
    // Empties out, then puts every ticker of the selection through out's own Insert
    // (the explicit list is copied with its duplicates flag). A portfolio's read
    // errors pass to the caller.
    void GetTickers(BVector<CTickerID>& out) const;

    // prefix + "BatchTypeFlag", "SecTypeBits" (each left unchanged when absent) and
    // the portfolio file found again under the workspace's "Portfolios" folder. The
    // explicit list has no preference form.
    void ReadFromPrefs(const BCFString& prefix);
    void WriteToPrefs(const BCFString& prefix) const;

    // Reading replaces all four fields, or none when the stream is short or damaged;
    // a list out of order is sorted.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};
