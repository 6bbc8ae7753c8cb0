#pragma once
// One row of a customer's order for historical quotes: the ticker, the chosen
// range, the dates the quote file holds and delivers, and the row's price.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "quotes/CTickerID.h"

#include <cstdint>

class CQuoteLineSeries;

class CCorvaneHQAdminRec
{
public:
    // Range codes beyond the quarter counts 1..20.
    static constexpr int32_t kCustomRange = 8888;
    static constexpr int32_t kAllDates = 9999;
    // A price period: 90 days.
    static constexpr uint32_t kPricePeriod = 7776000;

    CTickerID ticker;
    BCFString name;            // security name from the VadovuRuroze
    int32_t rangeCode = 4;     // quarters back (1..20), kCustomRange or kAllDates
    BDate customStart;
    BDate customEnd;
    BDate firstDate;           // the quote file's first and last line
    BDate lastDate;
    BDate rangeStart;          // the first and last line delivered; 0 when none
    BDate rangeEnd;
    BPrice price;

    CCorvaneHQAdminRec() = default;

    // "1 QTR", "2 QTRS", ... "1 YEAR", "2 YEARS", "3 YEARS", "4 YEARS", "5 YEARS"
    // for the codes of the order menu, the custom dates as a range text, "ALL";
    // "" for any other code.
    BCFString GetRangeText() const;
    // rangeStart and rangeEnd: the first line on or after the range's start and the
    // last on or before its end (quarter codes run from the 1st of the month 3 x code
    // months back to today). Both 0 when the file holds no data or no line on or
    // after the start. Opening the quote file may throw.
    void CalcDateRange();
    // The same over the lines of the row's quote file, already open.
    void CalcDateRange(const CQuoteLineSeries& lines);
    // 0.25 for every whole 90 days from rangeStart to rangeEnd; Futures at most 1.00.
    void CalcPrice();
    // Brings the row up to date with the VadovuRuroze: a type the ticker is not held
    // under becomes the first type it is held under (0 when none); then the name and
    // the first and last dates with the range and price, or all of them cleared.
    void Refresh();

    // Ordered and equal by ticker and type (an order list keeps duplicates).
    friend bool operator<(const CCorvaneHQAdminRec& a, const CCorvaneHQAdminRec& b) { return a.ticker < b.ticker; }
    friend bool operator==(const CCorvaneHQAdminRec& a, const CCorvaneHQAdminRec& b)
    {
        return a.ticker == b.ticker;
    }
};
