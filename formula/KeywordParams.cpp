/*
 * Keeps the parameter descriptions of the built-in functions in one table and hands out a copy of
 * a function's row on request. Small helpers each make one description, an optional one being a
 * required one with a default added, and the rows string them together in argument order. A lookup
 * goes from id through an index to a row; both are built on first use and only read afterwards.
 * Choice names take another path: the kind selects a run of keyword ids, whose names are then read
 * from the shared keyword tables.
 */
#include "formula/KeywordParams.h"

#include "formula/VoskKeywordTable.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {
using Params = std::vector<CVoskKeywordParamRec>;

// Sets the value form only for texts and choice sets; whole numbers, numbers and series keep the
// record's own default form. Text is tested first, and every kind from kParamFirstChoice up counts
// as a choice set.
CVoskKeywordParamRec Param(int32_t kind)
{
    CVoskKeywordParamRec rec;
    rec.kind = kind;
    if (kind == vexil::kParamText)
        rec.valueForm = vexil::kParamValueText;
    else if (kind >= vexil::kParamFirstChoice)
        rec.valueForm = vexil::kParamValueChoice;
    return rec;
}

CVoskKeywordParamRec W() { return Param(vexil::kParamWhole); }
CVoskKeywordParamRec N() { return Param(vexil::kParamNumber); }
CVoskKeywordParamRec S() { return Param(vexil::kParamSeries); }
CVoskKeywordParamRec T() { return Param(vexil::kParamText); }
// The set number itself serves as the parameter's kind, which is how GetKeywordChoiceNames later
// finds the set again.
CVoskKeywordParamRec C(int32_t set) { return Param(set); }

// Works on its own copy and changes only the flag, so the kind and value form that Param chose
// stay as they are.
CVoskKeywordParamRec Optional(CVoskKeywordParamRec rec)
{
    rec.optional = 1;
    return rec;
}

// A whole number (or, for a choice set, a 1-based position) that may be left out.
CVoskKeywordParamRec WOpt(int32_t value)
{
    CVoskKeywordParamRec rec = Optional(W());
    rec.defaultInteger = value;
    return rec;
}
// The limits are only recorded here, not applied: WOpt(0, -9, 5) describes a default of 0 with
// limits -9 and 5.
CVoskKeywordParamRec WOpt(int32_t value, int32_t minimum, int32_t maximum)
{
    CVoskKeywordParamRec rec = WOpt(value);
    rec.hasRange = 1;
    rec.minimum = minimum;
    rec.maximum = maximum;
    return rec;
}
// `position` counts from 1 within the set and is not a keyword id: COpt(13, 4) means the fourth
// entry of ids 29..32, which is id 32.
CVoskKeywordParamRec COpt(int32_t set, int32_t position)
{
    CVoskKeywordParamRec rec = Optional(C(set));
    rec.defaultInteger = position;
    return rec;
}
CVoskKeywordParamRec NOpt(double value)
{
    CVoskKeywordParamRec rec = Optional(N());
    rec.defaultNumber = BPrice::FromDouble(value);
    return rec;
}
// `field` >= 0: that quote field of the input; < 0: the constant series of -field.
CVoskKeywordParamRec SOpt(int32_t field)
{
    CVoskKeywordParamRec rec = Optional(S());
    rec.defaultSeries = field;
    return rec;
}
CVoskKeywordParamRec TOpt(const char* text)
{
    CVoskKeywordParamRec rec = Optional(T());
    rec.defaultText = BCFString(text);
    return rec;
}

// Passed to SOpt as a quote field, so it must not be negative, or it would be taken for a constant
// series.
constexpr int32_t kClose = 16;

struct Row
{
    int32_t id;
    // In argument order. The built-ins read their arguments by position, so reordering a row
    // changes what they receive.
    Params params;
};

// Functions absent here take no parameters: the indicators without a period, the
// candlesticks without a direction, the price-bar patterns, the date functions
// and "Previous".
const std::vector<Row>& Rows()
{
    // Built once, on the first call; C++ makes other threads wait until it is complete. The named
    // lists below are copied into every row that uses them, so editing one changes all those
    // functions.
    static const std::vector<Row> rows = [] {
        const Params period = {W()};
        const Params twoPeriods = {W(), W()};
        const Params periodOverSeries = {W(), SOpt(kClose)};
        const Params otherTicker = {T(), C(12), COpt(13, 4), COpt(14, 1), TOpt("12/31/04")};
        const Params marketAndPeriod = {T(), W()};
        const Params candleDirection = {COpt(16, 3)};
        const Params series = {S()};
        const Params multiple = {S(), NOpt(1.0)};
        const Params twoSeries = {S(), S()};
        const Params seriesAndBars = {S(), W()};
        const Params decimals = {S(), WOpt(0, -9, 5)};
        // CallPeakTrough reads these four by index and falls back to the same choices, 1 and 2, so
        // both places must change together. Here they select ids 9 and 12.
        const Params peakTrough = {W(), N(), COpt(7, 1), COpt(8, 2)};
        const Params document = {T(),
                                 NOpt(vexil::kParamNotGiven),
                                 NOpt(vexil::kParamNotGiven),
                                 NOpt(vexil::kParamNotGiven),
                                 NOpt(vexil::kParamNotGiven),
                                 NOpt(vexil::kParamNotGiven)};
        // The -1 is not a quote field but the constant series of 1, used when the second argument
        // is left out.
        const Params changeOver = {S(), SOpt(-1)};

        return std::vector<Row>{
            {1, period},
            {2, period},
            {3, period},
            {4, period},
            {5, twoPeriods},
            {6, period},
            {7, {W(), W(), W(), COpt(5, 4)}},
            {8, period},
            {9, period},
            {12, period},
            {13, period},
            {14, period},
            {15, {N(), N(), N()}},
            {16, period},
            {17, period},
            {18, {W(), W(), W(), COpt(6, 2)}},
            {20, twoPeriods},
            {23, period},
            {24, {N(), COpt(7, 1), COpt(8, 2)}},
            {25, {W(), N(), COpt(9, 3), SOpt(kClose)}},
            {26, {W(), WOpt(0, 0, 32000), SOpt(kClose)}},
            {27, {W(), W(), W(), COpt(10, 3), SOpt(kClose)}},
            {28, {W(), COpt(11, 1), SOpt(kClose)}},
            {29, {T(), COpt(7, 1), SOpt(kClose)}},
            {30, periodOverSeries},
            {31, periodOverSeries},
            {32, periodOverSeries},
            {33, periodOverSeries},
            {34, otherTicker},
            {35, otherTicker},
            {36, otherTicker},
            {37, {T(), W(), COpt(15, 1)}},
            {38, {T(), W(), COpt(17, 1)}},
            {39, {T(), WOpt(19), WOpt(39)}},
            {40, marketAndPeriod},
            {41, period},
            {42, period},
            {43, marketAndPeriod},
            {44, candleDirection},
            {48, candleDirection},
            {52, candleDirection},
            {53, candleDirection},
            {54, candleDirection},
            {61, candleDirection},
            {68, series},
            {69, multiple},
            {70, multiple},
            {71, series},
            {72, series},
            {73, twoSeries},
            {74, seriesAndBars},
            {75, twoSeries},
            {76, twoSeries},
            {77, {S(), N()}},
            {78, decimals},
            {79, decimals},
            {80, series},
            {81, seriesAndBars},
            {82, twoSeries},
            {83, series},
            {84, series},
            {85, series},
            {86, series},
            {91, series},
            {92, twoSeries},
            {93, {S(), S(), S()}},
            {94, twoSeries},
            {95, peakTrough},
            {96, twoSeries},
            {97, twoSeries},
            {98, peakTrough},
            {99, series},
            {100, twoSeries},
            {101, twoSeries},
            {102, peakTrough},
            {103, peakTrough},
            {104, twoSeries},
            {105, twoSeries},
            {106, twoSeries},
            {107, document},
            {108, decimals},
            {109, document},
            {110, document},
            {111, document},
            {112, changeOver},
            {113, changeOver},
            {114, changeOver},
            {115, changeOver},
            {116, twoSeries},
            {117, {W(), S(), S()}},
        };
    }();
    return rows;
}

// The parameter keyword ids of each choice set, first and last (the sets are
// consecutive runs of ids).
struct ChoiceSet
{
    int32_t first;
    int32_t last;
};

// Indexed by kind minus kParamFirstChoice, so the entries must stay in kind order without gaps:
// kind 13 is entry 8, ids 29..32.
constexpr ChoiceSet kChoiceSets[] = {
    {1, 5},   // 5 directional-movement line
    {6, 8},   // 6 stochastics line
    {9, 10},  // 7 percent or points
    {11, 12}, // 8 closes or highs and lows
    {13, 15}, // 9 Bollinger line
    {16, 18}, // 10 MACD line
    {19, 21}, // 11 moving-average type
    {22, 28}, // 12 security type 1..7
    {29, 32}, // 13 price field
    {33, 36}, // 14 normalisation mode
    {37, 39}, // 15 advance-decline line
    {40, 42}, // 16 candle direction
    {43, 45}, // 17 up-down volume line
};

// The index in Rows() of the first row of each id (-1 for none), so that every
// call of a built-in finds its parameters without a walk through all the rows.
const std::vector<int32_t>& FirstRowOfId()
{
    static const std::vector<int32_t> index = [] {
        const std::vector<Row>& rows = Rows();
        int32_t highest = -1;
        for (const Row& row : rows)
            highest = std::max(highest, row.id);
        // One slot more than the highest id, so an id is its own index: with 117 as the highest
        // there are 118 slots, and slot 0 stays -1.
        std::vector<int32_t> made(size_t(highest + 1), -1);
        // Runs from the last row to the first, so if an id occurs twice the earlier row is written
        // last and wins. Testing before the decrement keeps the unsigned counter from wrapping
        // below zero.
        for (size_t i = rows.size(); i-- > 0;)
            if (rows[i].id >= 0)
                made[size_t(rows[i].id)] = int32_t(i);
        return made;
    }();
    return index;
}
} // namespace

void BuildKeywordParams(CVoskKeywordParamList& list, int32_t id)
{
    // Cleared before the checks, so an id without a row, such as 10, leaves an empty list instead
    // of the previous function's parameters.
    list.items.clear();
    const std::vector<int32_t>& index = FirstRowOfId();
    if (id < 0 || size_t(id) >= index.size() || index[size_t(id)] < 0)
        return;
    // A copy, so a caller can fill in values without changing the shared table.
    list.items = Rows()[size_t(index[size_t(id)])].params;
}

void GetKeywordChoiceNames(int32_t kind, BVector<BCFString>& longList, BVector<BCFString>& aliasList)
{
    // Also guards the array access below, as a kind outside the choice sets has no entry there.
    if (kind < vexil::kParamFirstChoice || kind > vexil::kParamLastChoice)
        return;
    const vexil::VoskKeywordTables& tables = vexil::GetVoskKeywordTables();
    const ChoiceSet set = kChoiceSets[kind - vexil::kParamFirstChoice];
    // The upper-case lists are in id order, so id k sits at position k - 1.
    if (tables.upperParamKeywords.GetCount() < set.last || tables.upperParamAliases.GetCount() < set.last)
        return;
    // Both tables were checked up to the set's last id, so a set is appended whole or not at all
    // and the two lists stay in step. Kind 7, for example, reads positions 8 and 9 for ids 9 and
    // 10.
    for (int32_t id = set.first; id <= set.last; ++id) {
        longList.items.push_back(tables.upperParamKeywords[id - 1].name);
        aliasList.items.push_back(tables.upperParamAliases[id - 1].name);
    }
}
