/*
 * Moves a column's options and its title between the column record and the application's
 * preferences. A static table gives, for a kind, the key word and the record slots that the kind
 * uses. PortfolioColumnPrefs finds the row for the column's kind and passes each parameter to
 * LoadParam or SaveParam under the same key, so loading and saving stay in step. The title comes
 * last, because a default title is built from the parameters loaded just before it.
 */
#include "portfolio/PortfolioColumnPrefs.h"

#include "foundation/BUPrefs.h"
#include "portfolio/PortfolioColumnKinds.h"

#include <vector>

namespace vexil {
namespace {

enum class Slot { Flag, Int, Date, String };

// One option of a kind: type picks the array in the column record (flags, ints, dates or strings)
// and index the element in it. The fallback matters for Flag and Int only; an absent date loads as
// 0 seconds and an absent string as empty text.
struct Param
{
    Slot type;
    int index;
    // Ends the preference key, after the kind's own word; it is empty where a kind has a single
    // parameter.
    const char* word;
    int32_t fallback;
};

struct KindParams
{
    int32_t kind;
    const char* keyWord;
    std::vector<Param> params;
};

// Built once, on the first call. Changing a word here cuts columns off from the values already
// stored under the old key, and an index must fit the record's array because LoadParam and
// SaveParam do not check it.
const std::vector<KindParams>& Table()
{
    static const std::vector<KindParams> table = {
        {1, "RankReverseOrder", {{Slot::Flag, 0, "", 0}}},
        {10, "SecTypeDisplayType", {{Slot::Int, 0, "", 1}}},
        {11, "SecNameUppercase", {{Slot::Flag, 0, "", 0}}},
        // File Dates keeps its choice under the word of the Security Name kind's
        // older key; stored preferences depend on it.
        {12, "SecNameDisplayType", {{Slot::Int, 0, "", 4}}},
        {100, "Quote", {{Slot::Int, 0, "Field", 16}, {Slot::Int, 1, "DateType", 1}, {Slot::Date, 0, "Date", 0}}},
        {110, "Change",
         {{Slot::Int, 0, "Field", 16}, {Slot::Int, 1, "Period", 1}, {Slot::Date, 0, "Date", 0},
          {Slot::Int, 2, "Type", 1}}},
        {111, "Range", {{Slot::Int, 0, "Type", 1}, {Slot::Int, 1, "Period", 6}, {Slot::Date, 0, "Date", 0}}},
        {112, "MA", {{Slot::Int, 0, "Display", 1}, {Slot::Int, 1, "Period", 26}, {Slot::Int, 2, "Type", 1}}},
        {113, "VolPeriod", {{Slot::Int, 0, "", 50}}},
        {120, "Audit", {{Slot::Int, 0, "Type", 1}, {Slot::String, 0, "Holidays", 0}}},
        {200, "TradeDataType", {{Slot::Int, 0, "", 1}}},
        {210, "CostBasis", {{Slot::Int, 0, "Display", 1}, {Slot::Flag, 0, "Fees", 1}, {Slot::Int, 1, "Type", 1}}},
        {211, "SalesValue", {{Slot::Int, 0, "Display", 1}, {Slot::Flag, 0, "Fees", 1}, {Slot::Int, 1, "Type", 1}}},
        {212, "DaysOwned",
         {{Slot::Int, 0, "Display", 1}, {Slot::Flag, 0, "WEHolidays", 1}, {Slot::String, 0, "Holidays", 0}}},
        {220, "PnL",
         {{Slot::Int, 0, "Display", 1}, {Slot::Int, 1, "Period", 13}, {Slot::Date, 0, "Date", 0},
          {Slot::Flag, 0, "Fees", 1}, {Slot::Int, 2, "Type", 1}}},
        {221, "ROI",
         {{Slot::Int, 0, "Display", 1}, {Slot::Int, 1, "Period", 13}, {Slot::Date, 0, "Date", 0},
          {Slot::Flag, 0, "Fees", 1}, {Slot::Flag, 1, "Annualize", 1}}},
        {300, "CustInd", {{Slot::String, 0, "Name", 0}, {Slot::Int, 0, "DateType", 1}, {Slot::Date, 0, "Date", 0}}},
        {301, "TradeSys",
         {{Slot::String, 0, "Name", 0}, {Slot::Int, 0, "DateType", 1}, {Slot::Date, 0, "Date", 0},
          {Slot::Int, 1, "Display", 1}}},
        {302, "Scan", {{Slot::String, 0, "Name", 0}, {Slot::Int, 0, "DateType", 1}, {Slot::Date, 0, "Date", 0}}},
    };
    return table;
}

void LoadParam(CPortfolioColRec& c, const Param& p, const BCFString& key)
{
    const auto i = size_t(p.index);
    switch (p.type) {
    case Slot::Flag: {
        // The fallback goes in first and the call's result is not looked at, so an absent key
        // relies on LoadBoolean leaving value as it was.
        bool value = p.fallback != 0;
        BUPrefs::LoadBoolean(key, value);
        c.flags[i] = value ? 1 : 0;
        break;
    }
    case Slot::Int: {
        int32_t value = p.fallback;
        if (!BUPrefs::LoadLong(key, value))
            value = p.fallback;
        c.ints[i] = value;
        break;
    }
    case Slot::Date: {
        int32_t seconds = 0;
        if (!BUPrefs::LoadLong(key, seconds))
            seconds = 0;
        // Seconds are stored as a signed 32-bit number and cast back here: 3000000000 is saved as
        // -1294967296 and loads as 3000000000 again.
        c.dates[i] = BDate(uint32_t(seconds));
        break;
    }
    case Slot::String: {
        BCFString value;
        if (!BUPrefs::LoadString(key, value))
            value = BCFString();
        c.strings[i] = value;
        break;
    }
    }
}

void SaveParam(const CPortfolioColRec& c, const Param& p, const BCFString& key)
{
    const auto i = size_t(p.index);
    switch (p.type) {
    case Slot::Flag: BUPrefs::SaveBoolean(key, c.flags[i] != 0); break;
    case Slot::Int: BUPrefs::SaveLong(key, c.ints[i]); break;
    case Slot::Date: BUPrefs::SaveLong(key, int32_t(c.dates[i].GetSeconds())); break;
    case Slot::String: BUPrefs::SaveString(key, c.strings[i]); break;
    }
}

} // namespace

BCFString GetPortfolioColumnDefaultName(const CPortfolioColRec& column, const CPortfolioTradeDataLabels& labels)
{
    const std::vector<BCFString> texts = GetPortfolioHeaderTexts(column, labels);
    return texts.empty() ? BCFString() : texts.front();
}

void PortfolioColumnPrefs(CPortfolioColRec& column, bool load, const CPortfolioTradeDataLabels& labels)
{
    // Comes before the table is walked, so slots that this kind does not name also hold defaults
    // and not leftovers.
    if (load)
        column.SetDefaults(false);
    const BCFString prefix = BCFString::FromUTF8("PortfolioCol");
    for (const KindParams& kind : Table()) {
        if (kind.kind != column.kind)
            continue;
        for (const Param& p : kind.params) {
            // For kind 100 this gives keys such as "PortfolioColQuoteField"; for kind 113, whose
            // word is empty, just "PortfolioColVolPeriod".
            const BCFString key = prefix + BCFString::FromUTF8(kind.keyWord) + BCFString::FromUTF8(p.word);
            if (load)
                LoadParam(column, p, key);
            else
                SaveParam(column, p, key);
        }
    }
    const BCFString nameKey = BCFString::FromUTF8("PortfolioColName") + BCFString::FromUTF8(GetPortfolioKindKeyName(column.kind));
    if (!load) {
        BUPrefs::SaveString(nameKey, column.name);
        return;
    }
    BCFString name;
    // The default title depends on the options, so this must stay after the parameter loop.
    column.name = BUPrefs::LoadString(nameKey, name) ? name : GetPortfolioColumnDefaultName(column, labels);
}

} // namespace vexil
