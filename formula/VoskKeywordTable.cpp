/*
 * Turns constant arrays of function names, parameter keywords, price fields and operators into
 * sorted, upper-cased and indexed tables held in one function-local static. BuildKeywordTable runs
 * Build once on a local object and moves the result into that static. The getters and
 * IsReservedName then read it without locking, so a thread must not read until a call to
 * BuildKeywordTable has returned. Inside Build the later stages read what the earlier ones
 * inserted, so their order matters.
 */
#include "formula/VoskKeywordTable.h"

#include "foundation/BCFStringMut.h"

#include <algorithm>
#include <mutex>

namespace {
// An id outside 0..kLastFunctionId would still enter the name tables but be left out of the
// vectors indexed by id, so a new function needs that constant raised too.
struct FunctionName
{
    int32_t id;
    const char* name;
    const char* alias; // nullptr: the alias is the long name itself
};

// Ids run in blocks by family and never change; 108 "RoundDown" is a math
// function although its id stands among the document functions.
constexpr FunctionName kFunctionNames[] = {
    {1, "AccumulationDistribution", "AD"},
    {2, "AverageTrueRange", "ATR"},
    {3, "BearPower", "BearP"},
    {4, "BullPower", "BullP"},
    {5, "ChaikinOscillator", "ChaikinOsc"},
    {6, "CommodityChannelIndex", "CCI"},
    {7, "DirectionalMovement", "DM"},
    {8, "EaseOfMovement", "EOM"},
    {9, "ForceIndex", "Force"},
    {10, "MarketFacilitationIndex", "WMFI"},
    {11, "MedianPrice", "MP"},
    {12, "MoneyFlowIndex", "MFI"},
    {13, "NegativeVolumeIndex", "NVI"},
    {14, "OnBalanceVolume", "OBV"},
    {15, "ParabolicSAR", "Parabolic"},
    {16, "PositiveVolumeIndex", "PVI"},
    {17, "PriceVolumeTrend", "PVT"},
    {18, "Stochastics", "Stoch"},
    {19, "TypicalPrice", "TP"},
    {20, "Volatility", nullptr},
    {21, "WeightedClose", "WC"},
    {22, "WilliamsAccumDist", "WAD"},
    {23, "WilliamsPercentR", "PercentR"},
    {24, "ZigZag", nullptr},
    {25, "BollingerBands", "BBands"},
    {26, "LinearRegressionForecast", "LRF"},
    {27, "MACD", nullptr},
    {28, "MovingAverage", "MA"},
    {29, "Performance", "Perf"},
    {30, "RateOfChange", "ROC"},
    {31, "RelativeStrengthIndex", "RSI"},
    {32, "StandardDeviation", "StdDev"},
    {33, "TRIX", nullptr},
    {34, "ExternalReference", "XREF"},
    {35, "RelativePerformance", "RelPerf"},
    {36, "Spread", nullptr},
    {37, "AdvanceDecline", "AdvDecl"},
    {38, "ExchangeVolume", "ExchVol"},
    {39, "McClellanOscillator", "McOsc"},
    {40, "NetHighsLows", "NetHL"},
    {41, "PutCallRatio", "PutCall"},
    {42, "PutVolumeIndictor", "BPVI"}, // the stored spelling users' formulas rely on
    {43, "TRIN", nullptr},
    {44, "BigCandle", nullptr},
    {45, "DarkCloudCover", nullptr},
    {46, "Doji", nullptr},
    {47, "DojiStar", nullptr},
    {48, "EngulfingLine", nullptr},
    {49, "EveningDojiStar", nullptr},
    {50, "EveningStar", nullptr},
    {51, "GravestoneDoji", nullptr},
    {52, "Hammer", nullptr},
    {53, "Harami", nullptr},
    {54, "HaramiCross", nullptr},
    {55, "MorningDojiStar", nullptr},
    {56, "MorningStar", nullptr},
    {57, "PiercingLine", nullptr},
    {58, "SeparatingLine", nullptr},
    {59, "ThreeBlackCrows", nullptr},
    {60, "ThreeWhiteSoldiers", nullptr},
    {61, "Window", nullptr},
    {62, "Gap", nullptr},
    {63, "GapDown", nullptr},
    {64, "GapUp", nullptr},
    {65, "InsideDay", nullptr},
    {66, "KeyReversalDay", nullptr},
    {67, "OutsideDay", nullptr},
    {68, "AbsoluteValue", "ABS"},
    {69, "Ceiling", nullptr},
    {70, "Floor", nullptr},
    {71, "Fraction", "FRAC"},
    {72, "Integer", "INT"},
    {73, "Maximum", "MAX"},
    {74, "Midpoint", "MID"},
    {75, "Minimum", "MIN"},
    {76, "Modulus", "MOD"},
    {77, "Power", nullptr},
    {78, "RoundUp", nullptr},
    {79, "Round", nullptr},
    {80, "SquareRoot", "SQRT"},
    {81, "Variance", "VAR"},
    {82, "ArcTangent", "ATAN"},
    {83, "Cosine", "COS"},
    {84, "Exponent", "EXP"},
    {85, "Log", "LOG"},
    {86, "Sine", "SIN"},
    {87, "DayOfMonth", nullptr},
    {88, "DayOfWeek", nullptr},
    {89, "Month", nullptr},
    {90, "Year", nullptr},
    {91, "Cumulate", "CUM"},
    {92, "Highest", nullptr},
    {93, "If", nullptr},
    {94, "Lowest", nullptr},
    {95, "PeakValue", "Peak"},
    {96, "Reference", "REF"},
    {97, "Summation", "SUM"},
    {98, "TroughValue", "Trough"},
    {99, "BarsSince", nullptr},
    {100, "HighestBarsAgo", nullptr},
    {101, "LowestBarsAgo", nullptr},
    {102, "PeakBarsAgo", nullptr},
    {103, "TroughBarsAgo", nullptr},
    {104, "Cross", nullptr},
    {105, "CrossesAbove", "CrossAbove"},
    {106, "CrossesBelow", "CrossBelow"},
    {107, "CustInd", "FN"},
    {108, "RoundDown", nullptr},
    {109, "ScanCriteria", "ScanFN"},
    {110, "Position", "Pos"},
    {111, "TradeTaken", "Traded"},
    {112, "Change", nullptr},
    {113, "Slope", nullptr},
    {114, "IsRising", "Rising"},
    {115, "IsFalling", "Falling"},
    {116, "Alert", nullptr},
    {117, "ValueWhen", nullptr},
    {118, "Previous", "Prev"},
};

// Parameter keywords by id 1..45: long form and alias. Aliases repeat across
// choice sets ("S", "%", "D", "O", "C"); a keyword is only ever looked for within
// the one set a parameter accepts, so that is unambiguous.
constexpr const char* kParamKeywords[][2] = {
    {"PlusDI", "+DI"},        {"MinusDI", "-DI"},      {"DX", "DX"},          {"ADX", "ADX"},
    {"ADXR", "ADXR"},         {"%K", "K"},             {"%D", "D"},           {"Oscillator", "Osc"},
    {"Percent", "%"},         {"Pts", "P"},            {"Closes", "C"},       {"HighsLows", "HL"},
    {"UpperBand", "UB"},      {"LowerBand", "LB"},     {"%B", "%"},           {"MAOscillator", "MAOsc"},
    {"MACDSignal", "Signal"}, {"Histogram", "Hist"},   {"Simple", "S"},       {"Exponential", "E"},
    {"Weighted", "W"},        {"Stock", "S"},          {"MutualFund", "M"},   {"Index", "I"},
    {"Futures", "F"},         {"Option", "O"},         {"Bond", "B"},         {"MarketData", "D"},
    {"Open", "O"},            {"High", "H"},           {"Low", "L"},          {"Close", "C"},
    {"None", "N"},            {"Zelmorant", "Zelm"},   {"Arithmetic", "A"},   {"Ratio", "R"},
    {"AD", "AD"},             {"ADU", "ADU"},          {"ADAD", "ADAD"},      {"Bullish", "Bull"},
    {"Bearish", "Bear"},      {"Any", "Any"},          {"UD", "UD"},          {"UDT", "UDT"},
    {"UDUD", "UDUD"},
};

struct PriceField
{
    const char* name;
    const char* alias;
    int32_t bit; // the quote-field bit
};

// Row order becomes the order of the price-field lists and of their first-unit vectors, which are
// matched by position.
constexpr PriceField kPriceFields[] = {
    {"OPEN", "O", 2},    {"HIGH", "H", 4},    {"LOW", "L", 8},
    {"CLOSE", "C", 16},  {"VOLUME", "V", 32}, {"OPENINTEREST", "I", 64},
};

// Position decides the id: "*" gets 2001 and "OR", the twelfth, 2012. A reordered or inserted
// entry must be matched in the operator enum.
constexpr const char* kOperators[] = {"*", "/", "+", "-", "<=", ">=", "<>", "=", "<", ">", "AND", "OR"};

// A function-local static is constructed on first use, so a caller that runs during static
// initialisation still finds constructed, empty tables.
vexil::VoskKeywordTables& Tables()
{
    static vexil::VoskKeywordTables tables;
    return tables;
}

// Every BuildKeywordTable call must share this one flag; with a second flag the build could run
// again while readers use the tables.
std::once_flag& BuildOnce()
{
    static std::once_flag once;
    return once;
}

// Works on a mutable copy, so the mixed-case entry passed in stays as written.
BCFString Upper(const BCFString& text)
{
    BCFStringMut copy(text);
    copy.Uppercase();
    return copy;
}

// Expects t to be empty: the lists append on every insert, so a second run on the same object
// would double their entries.
void Build(vexil::VoskKeywordTables& t)
{
    for (const FunctionName& f : kFunctionNames)
        t.functionNames.Insert({f.id, BCFString(f.name)});
    // A null alias falls back to the long name, so every function has a row here. Aliases must
    // stay distinct ignoring case: an equal one would replace a row, and the loop below reads
    // aliases up to the count of functionNames.
    for (const FunctionName& f : kFunctionNames)
        t.aliases.Insert({f.id, BCFString(f.alias ? f.alias : f.name)});

    // Ids follow array position from 1: "PlusDI" gets 1 and "UDUD", the last row, 45. A row
    // inserted in the middle would renumber all rows after it.
    int32_t id = vexil::kFirstParamKeywordId;
    for (const auto& keyword : kParamKeywords) {
        t.paramKeywords.Insert({id, BCFString(keyword[0])});
        t.paramAliases.Insert({id, BCFString(keyword[1])});
        ++id;
    }

    // Position p of the two sorted tables is in general two different functions;
    // each is copied all the same, so both upper-case tables are complete.
    for (int32_t p = 0; p < t.functionNames.GetCount(); ++p) {
        // A function without an alias of its own, such as "ZigZag", is inserted twice but takes
        // one place, since an equal name replaces the entry.
        t.reservedNames.Insert(t.functionNames[p].name);
        t.reservedNames.Insert(t.aliases[p].name);
        t.upperFunctionNames.Insert({t.functionNames[p].id, Upper(t.functionNames[p].name)});
        t.upperAliases.Insert({t.aliases[p].id, Upper(t.aliases[p].name)});
    }
    // Here position p is the same keyword in both lists, because they keep insertion order: "%K"
    // and "K" both carry id 6.
    for (int32_t p = 0; p < t.paramKeywords.GetCount(); ++p) {
        t.reservedNames.Insert(t.paramKeywords[p].name);
        t.reservedNames.Insert(t.paramAliases[p].name);
        t.upperParamKeywords.Insert({t.paramKeywords[p].id, Upper(t.paramKeywords[p].name)});
        t.upperParamAliases.Insert({t.paramAliases[p].id, Upper(t.paramAliases[p].name)});
    }

    // A name and its one-letter alias get the same id, so either leads to the same field: "CLOSE"
    // and "C" both carry 1000 + 16 = 1016.
    for (const PriceField& f : kPriceFields)
        t.priceFields.Insert({vexil::kPriceFieldIdBase + f.bit, BCFString(f.name)});
    for (const PriceField& f : kPriceFields)
        t.priceFieldAliases.Insert({vexil::kPriceFieldIdBase + f.bit, BCFString(f.alias)});
    // An empty name still adds a 0, which keeps each unit at the same position as its keyword in
    // the list.
    const auto firstUnits = [](const CVoskKeywordList& list, std::vector<char16_t>& units) {
        for (const CVoskKeywordRec& keyword : list)
            units.push_back(keyword.name.View().empty() ? char16_t(0) : keyword.name.View()[0]);
    };
    firstUnits(t.priceFields, t.priceFieldFirstUnits);
    firstUnits(t.priceFieldAliases, t.priceFieldAliasFirstUnits);
    // Counting up from the first operator id relies on the enum values being consecutive.
    id = vexil::kOpMultiply;
    for (const char* op : kOperators)
        t.operators.Insert({id++, BCFString(op)});
    // "<=", "<>" and "<" all give the unit '<', so a matching first unit only narrows the choice
    // and the full text must still be compared.
    firstUnits(t.operators, t.operatorFirstUnits);

    for (const PriceField& f : kPriceFields)
        t.reservedNames.Insert(BCFString(f.name));
    // "O", "H", "L", "C" and "I" are already present as parameter aliases; the sorted table keeps
    // one of each.
    for (const PriceField& f : kPriceFields)
        t.reservedNames.Insert(BCFString(f.alias));
    // Only the word operators are reserved. A symbol such as "+" is not inserted, so
    // IsReservedName answers false for it.
    for (const char* word : {"OR", "AND", "TRUE", "FALSE"})
        t.reservedNames.Insert(BCFString(word));

    std::vector<std::u16string> upperReserved;
    bool allAscii = true;
    for (const BCFString& name : t.reservedNames) {
        std::u16string upper(name.View());
        for (char16_t& unit : upper) {
            // A single unit of 128 or more in any reserved name rules out the packed index for all
            // of them, because the a-z shift below handles ASCII letters only.
            allAscii = allAscii && unit < 128;
            if (unit >= u'a' && unit <= u'z')
                unit = char16_t(unit - u'a' + u'A');
        }
        upperReserved.push_back(std::move(upper));
    }
    // When this is skipped the spans stay empty, which is how IsReservedName knows to search
    // reservedNames instead.
    if (allAscii) {
        // std::unique drops only neighbouring equals, so the sort must come first. It also puts
        // the prefix keys in ascending order, as the binary search in IsReservedName requires.
        std::sort(upperReserved.begin(), upperReserved.end());
        upperReserved.erase(std::unique(upperReserved.begin(), upperReserved.end()), upperReserved.end());
        for (const std::u16string& name : upperReserved) {
            // The offset is read before the text is appended, so it marks the start of this name.
            // The first names in order, "%", "%B" and "%D", get (0, 1), (1, 2) and (3, 2).
            t.reservedUpperSpans.emplace_back(uint32_t(t.reservedUpperText.size()), uint32_t(name.size()));
            t.reservedUpperText += name;
            t.reservedUpperKeys.push_back(vexil::KeywordPrefixKey(name));
        }
    }

    // Builds every lookup structure for one upper-case table in a single pass over its sorted
    // texts. The index and keys must arrive empty and the length masks zeroed, since they are
    // appended to and OR-ed into.
    const auto positions = [](const CVoskKeywordTable& table, std::vector<std::pair<std::u16string, int32_t>>& index,
                              std::array<uint32_t, 129>& starts, std::vector<uint64_t>& keys,
                              std::array<uint32_t, 129>& lengths, std::vector<BCFString>& byId) {
        // One slot more than the last id, so an id is its own subscript and slot 0 stays empty.
        byId.assign(size_t(vexil::kLastFunctionId + 1), BCFString());
        for (int32_t p = 0; p < table.GetCount(); ++p)
            index.emplace_back(std::u16string(table[p].name.View()), p);
        // Pairs compare by text first, in plain code-unit order; the prefix keys and the ranges by
        // first unit both depend on that order.
        std::sort(index.begin(), index.end());
        for (const auto& entry : index) {
            keys.push_back(vexil::KeywordPrefixKey(entry.first));
            // Units of 128 and above share slot 128. In the slot for 'M', "MA" sets the value 2,
            // "MAX" 4 and "MACD" 8.
            if (!entry.first.empty())
                lengths[std::min(size_t(entry.first[0]), size_t(128))] |= vexil::KeywordLengthBit(entry.first.size());
        }
        // Sorted by text, the entries sharing a first unit are together; an empty
        // text sorts first, before every unit's range.
        for (size_t u = 0; u <= 128; ++u)
            starts[u] = uint32_t(std::partition_point(index.begin(), index.end(), [u](const auto& entry) {
                                     // True for a leading run of the sorted index and false after
                                     // it, as partition_point needs. No long name begins with 'J',
                                     // so its start equals that of 'K' and its range is empty.
                                     return entry.first.empty() || size_t(entry.first[0]) < u;
                                 }) - index.begin());
        // Walked from the end, so an id's first entry is the one kept.
        for (int32_t p = table.GetCount() - 1; p >= 0; --p)
            if (table[p].id >= 0 && table[p].id <= vexil::kLastFunctionId)
                byId[size_t(table[p].id)] = table[p].name;
    };
    // Both upper-case tables must be complete by now: the index stores positions in them, which a
    // later insert could shift.
    positions(t.upperFunctionNames, t.upperFunctionPositions, t.upperFunctionStarts, t.upperFunctionKeys,
              t.upperFunctionLengths, t.upperNameById);
    positions(t.upperAliases, t.upperAliasPositions, t.upperAliasStarts, t.upperAliasKeys, t.upperAliasLengths,
              t.upperAliasById);
    // 108 is passed over because it is RoundDown. The words come out as CUSTIND, FN, SCANCRITERIA,
    // SCANFN, POSITION, POS, TRADETAKEN, TRADED.
    for (const int32_t id : {107, 109, 110, 111})
        for (const BCFString* name : {&t.upperNameById[size_t(id)], &t.upperAliasById[size_t(id)]})
            if (!name->View().empty())
                t.upperDocumentWords.emplace_back(name->View());
}

} // namespace

namespace vexil {
// The build move-assigns into this same object, so a reference obtained before it refers to the
// filled tables afterwards.
const VoskKeywordTables& GetVoskKeywordTables()
{
    return Tables();
}
} // namespace vexil

void BuildKeywordTable()
{
    // If the build throws, std::call_once leaves the flag unset and passes the exception on, so a
    // later call tries again.
    std::call_once(BuildOnce(), [] {
        // Built aside and moved in whole, so a failed build leaves the tables empty.
        vexil::VoskKeywordTables built;
        Build(built);
        Tables() = std::move(built);
    });
}

BCFString GetKeywordLongName(int32_t id)
{
    const auto& names = Tables().upperNameById;
    // Before the build the vector is empty and the size test turns every id away; after it, id 0
    // passes and yields its empty slot.
    return id >= 0 && size_t(id) < names.size() ? names[size_t(id)] : BCFString();
}

BCFString GetKeywordShortName(int32_t id)
{
    const auto& names = Tables().upperAliasById;
    return id >= 0 && size_t(id) < names.size() ? names[size_t(id)] : BCFString();
}

bool IsReservedName(const BCFString& name)
{
    const std::u16string_view text = name.View();
    if (text.empty())
        return false;
    const vexil::VoskKeywordTables& t = Tables();
    // Between ASCII texts, equal ignoring case is equal once both are upper-cased.
    constexpr size_t kLongestAscii = 32;
    // A longer name is not refused, only sent to the general search below, because the stack
    // buffer holds 32 units.
    if (!t.reservedUpperSpans.empty() && text.size() <= kLongestAscii &&
        std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 128; })) {
        char16_t upper[kLongestAscii];
        for (size_t i = 0; i < text.size(); ++i)
            upper[i] = text[i] >= u'a' && text[i] <= u'z' ? char16_t(text[i] - u'a' + u'A') : text[i];
        const std::u16string_view wanted(upper, text.size());
        const std::u16string_view all(t.reservedUpperText);
        const auto span = [&all](const std::pair<uint32_t, uint32_t>& at) { return all.substr(at.first, at.second); };
        const uint64_t key = vexil::KeywordPrefixKey(wanted);
        const auto keys = t.reservedUpperKeys.begin();
        // Names with the same first four units share a key: BULL, BULLISH, BULLP and BULLPOWER
        // form one run, so the whole run is compared before giving up.
        for (auto at = std::lower_bound(keys, t.reservedUpperKeys.end(), key);
             at != t.reservedUpperKeys.end() && *at == key; ++at)
            if (span(t.reservedUpperSpans[size_t(at - keys)]) == wanted)
                return true;
        // A miss is final, because the index is filled only when it covers every reserved name.
        return false;
    }
    return t.reservedNames.FindItem(name) != -1;
}
