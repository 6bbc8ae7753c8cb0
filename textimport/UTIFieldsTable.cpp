/*
 * Supplies the localised items of the import settings menus, and maps export field codes to menu
 * items and back. Each menu is a vector whose 0-based index is the item's code; an empty text
 * holds the place of a code without an item and becomes a separator in the built menu.
 * GetUTIFieldsTable builds all the tables once, and the text lookup and menu builder read from
 * them. The export functions use their own code list instead and count items from 1.
 */
#include "textimport/UTIFieldsTable.h"

#include "foundation/CommonStrings.h"
#include "foundation/DateFormats.h"

#include <array>

namespace vexil {
namespace {

constexpr const char* kSettingsTable = "UTI Settings";

// An empty key keeps its place as an empty text without a lookup; dropping it would shift the code
// of each later item.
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
        // The cast relies on the values of UTIMenu being 0 to 6; a value that MakeTable does not
        // know would give an empty table.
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

namespace {
// The codes of the fields menu's items 3..13 (item 6 is a separator).
constexpr std::array<int32_t, 11> kExportFieldCodes{512, 1024, 2048, 0, 1, 2, 4, 8, 16, 32, 64};
constexpr int16_t kFirstExportFieldItem = 3;
} // namespace

int16_t GetExportFieldMenuItem(int32_t code)
{
    // Must come before the search: the separator's entry in kExportFieldCodes is also 0 and would
    // answer item 6.
    if (code == 0)
        return 1;
    for (size_t i = 0; i < kExportFieldCodes.size(); ++i)
        if (kExportFieldCodes[i] == code)
            return int16_t(kFirstExportFieldItem + int16_t(i));
    return 1;
}

int32_t GetExportFieldCode(int16_t item)
{
    // Item 7 gives index 4 and so code 1. Item 1 gives -2 and answers 0 below, while item 6, the
    // separator, reads its 0 from the table.
    const int32_t index = int32_t(item) - kFirstExportFieldItem;
    if (index < 0 || index >= int32_t(kExportFieldCodes.size()))
        return 0;
    return kExportFieldCodes[size_t(index)];
}

} // namespace vexil
