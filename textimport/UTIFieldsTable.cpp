#include "textimport/UTIFieldsTable.h"

#include "foundation/CommonStrings.h"
#include "foundation/DateFormats.h"

#include <array>

namespace vexil {
namespace {

constexpr const char* kSettingsTable = "UTI Settings";

std::vector<BCFString> Localize(std::initializer_list<const char*> keys)
{
    std::vector<BCFString> items;
    for (const char* key : keys)
        items.push_back(*key ? LocalizedString(kSettingsTable, key) : BCFString());
    return items;
}

std::vector<BCFString> MakeTable(UTIMenu menu)
{
    switch (menu)
    {
    case UTIMenu::Delimiters:
        return Localize({"Tab", "Comma", "Space"});
    case UTIMenu::Fields:
        return Localize({"Ignore", "", "Ticker", "Security Type", "Name", "", "Date", "Open", "High", "Low", "Close",
                         "Volume", "Open Interest"});
    case UTIMenu::Errors:
        return Localize({"Log", "Show Alert"});
    case UTIMenu::NewSymbols:
        return Localize({"Skip", "", "Show Alert", "Auto Create"});
    case UTIMenu::ExistingDates:
        return Localize({"Skip", "Replace"});
    case UTIMenu::DateFormat:
    {
        // The date orders are the foundation's one table, shared with the preferences.
        std::vector<BCFString> items;
        for (const DateFormat& format : GetDateFormats())
            items.push_back(LocalizedString(kSettingsTable, format.name));
        return items;
    }
    case UTIMenu::NumberFormat:
        return Localize({"USA", "", "Europe", "France", "Swiss"});
    }
    return {};
}

} // namespace

const std::vector<BCFString>& GetUTIFieldsTable(UTIMenu menu)
{
    // Built once on first use; the string tables do not change during a run.
    static const std::array<std::vector<BCFString>, 7> tables = [] {
        std::array<std::vector<BCFString>, 7> all;
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = MakeTable(UTIMenu(i));
        return all;
    }();
    return tables[size_t(menu)];
}

BCFString GetUTIItemText(UTIMenu menu, int32_t code)
{
    const auto& table = GetUTIFieldsTable(menu);
    if (code < 0 || size_t(code) >= table.size())
        return BCFString("");
    return table[size_t(code)];
}

MenuModel BuildUTIMenu(UTIMenu menu)
{
    MenuModel model;
    for (const BCFString& text : GetUTIFieldsTable(menu))
    {
        if (text.IsNotEmpty())
            model.AppendItem(text);
        else
            model.AppendSeparator();
    }
    return model;
}

} // namespace vexil
