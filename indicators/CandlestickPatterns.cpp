/*
 * Tests candlestick shapes by rules that build on one another: Detect measures up to three bars,
 * then answers a pattern id with price comparisons and by calling itself for simpler ids at the
 * same or an earlier bar. The caller's average range sets what counts as big or small and passes
 * unchanged through the nested calls. FindCandlePattern tries ids in a fixed order and takes the
 * first that holds. GetCandlePatternKind supplies the span that guards the look back, so a rule
 * and its span must be changed together.
 */
#include "indicators/CandlestickPatterns.h"

#include "foundation/CommonStrings.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/IndicatorParamChoices.h"

#include <array>
#include <cmath>

namespace {

constexpr int32_t kSmallBody = 100;
constexpr int32_t kSmallRisingBody = 101;
constexpr int32_t kSmallFallingBody = 102;
constexpr int32_t kCommonNone = 110012;

// Names of ids 2..31 in the "Indicators" table.
constexpr std::array<const char*, 30> kNames = {
    "Big Candle",           "Bullish Big Candle",     "Bearish Big Candle",     "Dark Cloud",
    "Doji",                 "Doji Star",              "Engulfing Line",         "Bullish Engulfing Line",
    "Bearish Engulfing Line", "Evening Doji Star",    "Evening Star",           "Gravestone Doji",
    "Hammer",               "Bullish Hammer",         "Bearish Hammer",         "Harami",
    "Bullish Harami",       "Bearish Harami",         "Harami Cross",           "Bullish Harami Cross",
    "Bearish Harami Cross", "Doji Star",              "Morning Star",           "Piercing Line",
    "Separating Lines",     "Three White Soldiers",   "Three Black Crows",      "Window",
    "Bullish Window",       "Bearish Window",
};

// The order decides when several patterns hold: 11 comes before 12 and 23 before 24 because a doji
// also counts as a small body, and the plain doji 6 comes after the patterns built on it. Ids 2,
// 8, 14, 17, 20 and 29 are left out, as their rising and falling forms are listed.
constexpr std::array<int32_t, 24> kSearchOrder = {28, 27, 23, 24, 11, 12, 25, 21, 22, 18, 19, 9,
                                                  10, 5,  7,  26, 30, 31, 13, 6,  15, 16, 3,  4};

// Open, high, low, close, body and range of one bar, as the rules read them.
struct Bar
{
    BPrice o, h, l, c, b, r;
};

Bar Measure(const CQuoteLineSeries& lines, int32_t index)
{
    const CQuoteLineRec& line = lines[index];
    Bar bar{line.open, line.high, line.low, line.close, BPrice(), BPrice()};
    // A series without opens takes the previous close as each bar's open.
    if (bar.o == 0.0 && index > 0)
        bar.o = lines[index - 1].close;
    bar.b = BPrice::FromScaled(std::abs(bar.o.GetScaled() - bar.c.GetScaled()));
    bar.r = bar.h - bar.l;
    // An open outside the high and low, as a borrowed close can be, stretches the range to reach
    // it: open 12, high 11 and low 9 give 3 instead of 2.
    if (bar.o > bar.h)
        bar.r = bar.o - bar.l;
    if (bar.o < bar.l)
        bar.r = bar.h - bar.o;
    return bar;
}

bool Detect(const CIndicatorData& s, int32_t i, BPrice a, int32_t id)
{
    if (id == 0)
        return false;
    const int32_t span = GetCandlePatternKind(id);
    // Rejects a bar with too little history before any line is read; nested calls pass here again
    // with their own bar and span.
    if (i < span - 1 || i < 0 || i >= s.GetCount())
        return false;
    const CQuoteLineSeries& lines = s.series;
    const Bar b0 = Measure(lines, i);
    // Bars beyond the span stay default-constructed, so a rule may read b1 only with a span of at
    // least 2 and b2 only with 3.
    const Bar b1 = span >= 2 ? Measure(lines, i - 1) : Bar();
    const Bar b2 = span == 3 ? Measure(lines, i - 2) : Bar();
    const auto d = [&](int32_t bar, int32_t pattern) { return Detect(s, bar, a, pattern); };
    switch (id)
    {
    case kSmallBody: return b0.b <= a * 0.5;
    case kSmallRisingBody: return d(i, kSmallBody) && b0.o < b0.c;
    case kSmallFallingBody: return d(i, kSmallBody) && b0.o > b0.c;
    // With an average range of 10, the bar's range must be at least 13 and its body more than 8.
    case 2: return b0.r >= a * 1.3 && b0.b > a * 0.8;
    case 3: return d(i, 2) && b0.o < b0.c;
    case 4: return d(i, 2) && b0.o > b0.c;
    // After a big rise from 10 to 20 with its high at 21, the bar must open above 21 and close
    // below 17.
    case 5: return d(i, 4) && d(i - 1, 3) && b0.o > b1.h && b0.c < b1.o + b1.b * 0.7;
    case 6: return b0.o == b0.c;
    case 7: return d(i, 6) && (b0.c > b1.h || b0.c < b1.l);
    case 8: return d(i, 9) || d(i, 10);
    case 9: return d(i, 3) && d(i - 1, kSmallFallingBody) && b0.o <= b1.c && b0.c >= b1.o;
    case 10: return d(i, 4) && d(i - 1, kSmallRisingBody) && b0.c <= b1.o && b0.o >= b1.c;
    // The evening patterns' third bar rises and is bounded from the first bar's open;
    // stored formulas rely on exactly this reading.
    case 11: return d(i - 2, 3) && d(i - 1, 6) && b1.o > b2.c && b0.c > b0.o && b0.c < b2.o + b2.b * 0.7;
    case 12:
        return d(i - 2, 3) && d(i - 1, kSmallBody) && b1.o > b2.c && b0.c > b0.o && b0.c < b2.o + b2.b * 0.7;
    case 13: return d(i, 6) && b0.l == b0.c;
    case 14: return d(i, 15) || d(i, 16);
    // With a range of 10, the lower shadow must exceed 5 and the upper one stay under 2; id 16
    // turns this over, with the long shadow above.
    case 15: return d(i, kSmallRisingBody) && b0.o - b0.l > b0.r / 2.0 && b0.h - b0.c < b0.r * 0.2;
    case 16: return d(i, kSmallFallingBody) && b0.h - b0.o > b0.r / 2.0 && b0.c - b0.l < b0.r * 0.2;
    case 17: return d(i, 18) || d(i, 19);
    case 18: return d(i, kSmallRisingBody) && d(i - 1, 4) && b0.o >= b1.c && b0.c <= b1.o;
    case 19: return d(i, kSmallFallingBody) && d(i - 1, 3) && b0.c >= b1.o && b0.o <= b1.c;
    case 20: return d(i, 21) || d(i, 22);
    case 21: return d(i, 6) && d(i - 1, 4) && b0.o >= b1.c && b0.c <= b1.o;
    case 22: return d(i, 6) && d(i - 1, 3) && b0.c >= b1.o && b0.o <= b1.c;
    // The morning patterns' third bar falls, as stored formulas expect.
    case 23: return d(i - 2, 4) && d(i - 1, 6) && b1.o < b2.c && b0.c < b0.o && b0.c > b2.o + b2.b * 0.3;
    case 24:
        return d(i - 2, 4) && d(i - 1, kSmallBody) && b1.o < b2.c && b0.c < b0.o && b0.c > b2.o + b2.b * 0.3;
    case 25: return b0.c > b0.o && b1.c < b1.o && b0.o < b1.l && b0.c > b1.c / 2.0 + b1.o / 2.0;
    case 26:
        // Two missing prices would also compare equal, hence the test against zero. Where opens
        // are borrowed from the previous close the equality holds by itself, and only the opposite
        // directions decide.
        return b0.o == b1.c && !(b0.o == 0.0) && ((b0.c > b0.o && b1.c < b1.o) || (b0.c < b0.o && b1.c > b1.o));
    case 27:
        return b0.c > b0.o && b1.c > b1.o && b2.c > b2.o && b0.c > b1.c && b1.c > b2.c && b0.h - b0.c < b0.r * 0.2 &&
               b1.h - b1.c < b1.r * 0.2 && b2.h - b2.c < b2.r * 0.2;
    case 28:
        return b0.c < b0.o && b1.c < b1.o && b2.c < b2.o && b0.c < b1.c && b1.c < b2.c && b0.c - b0.l < b0.r * 0.2 &&
               b1.c - b1.l < b1.r * 0.2 && b2.c - b2.l < b2.r * 0.2;
    case 29: return d(i, 30) || d(i, 31);
    // The open must clear the previous high as well, so a borrowed open, being the previous close,
    // gives no window while that close lies within its own bar's range.
    case 30: return b0.l > b1.h && b0.o > b1.h;
    case 31: return b0.h < b1.l && b0.o < b1.l;
    default: return false;
    }
}

bool IsDirectional(int32_t id)
{
    switch (id)
    {
    // These are the rising and falling halves of 2, 8, 14, 17, 20 and 29, which the menu indents
    // beneath the joint pattern.
    case 3: case 4: case 9: case 10: case 15: case 16: case 18: case 19: case 21: case 22: case 30: case 31:
        return true;
    default:
        return false;
    }
}

} // namespace

bool DetectCandlestickPattern(const CIndicatorData& series, int32_t i, BPrice averageRange, int32_t id)
{
    return Detect(series, i, averageRange, id);
}

int32_t FindCandlePattern(const CIndicatorData& series, int32_t i, BPrice averageRange)
{
    for (int32_t id : kSearchOrder)
        if (Detect(series, i, averageRange, id))
            return id;
    return 0;
}

BCFString GetCandlePatternName(int32_t id)
{
    if (id < 2 || id > 31)
        return LocalizedString(vexil::kIndicatorsTable, "None");
    return LocalizedString(vexil::kIndicatorsTable, kNames[size_t(id - 2)]);
}

int32_t GetCandlePatternKind(int32_t id)
{
    if (id >= 100)
        return id <= 102 ? 1 : 2;
    if (id > 28)
        return 2;
    switch (id)
    {
    case 2: case 3: case 4: case 6: case 13: case 14: case 15: case 16:
        return 1;
    case 11: case 12: case 23: case 24: case 27: case 28:
        return 3;
    default:
        return 2;
    }
}

vexil::MenuModel BuildCandlePatternMenu()
{
    vexil::MenuModel menu;
    const auto append = [&menu](const BCFString& text) {
        menu.GetItem(menu.AppendItem(text, 0))->showLiterally = true;
    };
    append(GetCommonString(kCommonNone));
    menu.AppendSeparator();
    for (int32_t id = 2; id <= 31; ++id)
        append(IsDirectional(id) ? BCFString("   ") + GetCandlePatternName(id) : GetCandlePatternName(id));
    return menu;
}
