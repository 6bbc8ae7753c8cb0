/*
 * Keeps the default decimal places and quote columns per security type in memory, one set per
 * process context, and moves them to and from the preferences. One table supplies both the
 * starting values and the keys, so resetting, loading and saving walk the same eight rows. The
 * setters change memory alone; saving and broadcasting are left to the caller.
 */
#include "quotes/QuoteDisplayPrefs.h"

#include "foundation/BCFString.h"
#include "foundation/BUPrefs.h"
#include "foundation/ProcessContext.h"
#include "quotes/CSecurityType.h"

#include <array>

namespace {

struct DisplayRow
{
    const char* decimalsKey;
    int16_t decimals;
    const char* columnsKey;   // nullptr for the mixed-list row
    int16_t columns;
};

// Index 0 = mixed lists, then types 1..7.
constexpr DisplayRow kDisplayRows[8] = {
    {"DecimalDisplayMixedList", 3, nullptr, 126},
    {"DecimalDisplayStocks", 3, "ColumnsDisplayStocks", 62},
    {"DecimalDisplayMutualFunds", 2, "ColumnsDisplayMutualFunds", 30},
    {"DecimalDisplayIndexes", 2, "ColumnsDisplayIndexes", 30},
    {"DecimalDisplayFutures", 4, "ColumnsDisplayFutures", 126},
    {"DecimalDisplayOptions", 3, "ColumnsDisplayOptions", 126},
    {"DecimalDisplayMisc", 4, "ColumnsDisplayMisc", 30},
    {"DecimalDisplayMarketData", 0, "ColumnsDisplayMarketData", 30},
};

struct DisplayDefaults
{
    std::array<int16_t, 8> decimals;
    std::array<int16_t, 8> columns;
    DisplayDefaults() { Reset(); }
    void Reset()
    {
        for (size_t i = 0; i < 8; ++i)
        {
            decimals[i] = kDisplayRows[i].decimals;
            columns[i] = kDisplayRows[i].columns;
        }
    }
};

DisplayDefaults& Defaults()
{
    return vexil::ProcessContext::Current().Get<DisplayDefaults>();
}

} // namespace

int16_t GetSecTypeDecimalPlaces(int16_t index)
{
    // Checked before indexing: -1 or 8, say, gives the 3 of the mixed row.
    return index >= 0 && index < 8 ? Defaults().decimals[size_t(index)] : kDisplayRows[0].decimals;
}

void SetSecTypeDecimalPlaces(int16_t index, int16_t places)
{
    if (index >= 0 && index < 8)
        Defaults().decimals[size_t(index)] = places;
}

int16_t GetSecTypeColumnBits(int16_t secType)
{
    // The result is used as an index with only 0 excluded, so MakeSecType has to return 0 to 7.
    const int16_t type = CSecurityType::MakeSecType(secType);
    return type != 0 ? Defaults().columns[size_t(type)] : kDisplayRows[0].columns;
}

void SetSecTypeColumnBits(int16_t secType, int16_t bits)
{
    const int16_t type = CSecurityType::MakeSecType(secType);
    if (type != 0)
        Defaults().columns[size_t(type)] = bits;
}

void LoadQuoteDisplayPrefs()
{
    DisplayDefaults& defaults = Defaults();
    // LoadShort is handed the live values; without the reset, an absent key would keep what was
    // set before instead of its default.
    defaults.Reset();
    for (size_t i = 0; i < 8; ++i)
    {
        BUPrefs::LoadShort(BCFString(kDisplayRows[i].decimalsKey), defaults.decimals[i]);
        if (kDisplayRows[i].columnsKey != nullptr)
            BUPrefs::LoadShort(BCFString(kDisplayRows[i].columnsKey), defaults.columns[i]);
    }
}

void SaveQuoteDisplayPrefs()
{
    const DisplayDefaults& defaults = Defaults();
    // Row 0 has no columns key, so the eight rows give eight decimals keys and seven columns keys.
    for (size_t i = 0; i < 8; ++i)
    {
        BUPrefs::SaveShort(BCFString(kDisplayRows[i].decimalsKey), defaults.decimals[i]);
        if (kDisplayRows[i].columnsKey != nullptr)
            BUPrefs::SaveShort(BCFString(kDisplayRows[i].columnsKey), defaults.columns[i]);
    }
}

CDecPlacesDisplayRec& CDecPlacesDisplayRec::Get()
{
    return vexil::ProcessContext::Current().Get<CDecPlacesDisplayRec>();
}

CColBitsDisplayRec& CColBitsDisplayRec::Get()
{
    return vexil::ProcessContext::Current().Get<CColBitsDisplayRec>();
}
