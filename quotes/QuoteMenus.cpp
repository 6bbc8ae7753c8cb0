/*
 * Builds the pop-up menus for security types, quote fields, quote-file kinds and the holiday and
 * mapping files, and turns chosen items back into values. Separators take up an item number, so
 * the two kind-menu converters must follow the exact layout that their builder makes. The file
 * menus share one builder, and a command of 0 there marks an item that may stay chosen.
 */
#include "quotes/QuoteMenus.h"

#include "foundation/CommonStrings.h"
#include "quotes/CQuoteLineRec.h"
#include "quotes/CSecurityType.h"
#include "quotes/HolidayEditorKind.h"
#include "quotes/MappingEditorKind.h"

namespace {
constexpr int32_t kAllString = 110017;
constexpr int32_t kDefaultString = 110033;
constexpr int32_t kNoneString = 110012;

// With two files and both flags set the items are 1 None, 2 separator, 3 and 4 the names, 5
// separator, 6 the window command.
vexil::MenuModel BuildFilesMenu(const BVector<BCFStringMut>& names, bool withNone, bool withShowWindow,
                                const vexil::FileDBEditorTable& table)
{
    vexil::MenuModel menu;
    // The flag is set through the index AppendItem returns, so a file name is shown exactly as it
    // is spelled.
    auto appendLiteral = [&menu](const BCFString& text, OSType command) {
        const int32_t index = menu.AppendItem(text, command);
        menu.GetItem(index)->showLiterally = true;
    };
    if (withNone || names.empty())
    {
        appendLiteral(GetCommonString(kNoneString), 0);
        if (!names.empty())
            menu.AppendSeparator();
    }
    for (const BCFStringMut& name : names)
        appendLiteral(name, 0);
    if (withShowWindow)
    {
        menu.AppendSeparator();
        appendLiteral(vexil::TableString(table, table.showWindowItem), table.showWindowCommand);
    }
    return menu;
}
} // namespace

vexil::MenuModel BuildSecTypeMenu(bool upperCase, bool plural, bool shortForm, bool withAll, OSType commandBase)
{
    vexil::MenuModel menu;
    // With a base of 0 the items get command 0 instead of 1 to 7.
    for (int16_t type = 1; type <= vexil::kSecTypeCount; ++type)
        menu.AppendItem(CSecurityType::GetSecTypeName(type, upperCase, plural, shortForm),
                        commandBase != 0 ? commandBase + OSType(type) : 0);
    if (withAll)
    {
        menu.AppendSeparator();
        menu.AppendItem(GetCommonString(kAllString), commandBase);
    }
    return menu;
}

vexil::MenuModel BuildQuoteFieldMenu(bool withDate)
{
    vexil::MenuModel menu;
    if (withDate)
        menu.AppendItem(GetQuoteFieldName(vexil::kQuoteFieldDate, false));
    for (int32_t index = 1; index <= 6; ++index)
        menu.AppendItem(GetQuoteFieldName(GetQuoteFieldBitByIndex(index), false));
    return menu;
}

vexil::MenuModel BuildQuoteFileKindMenu(bool withDefault)
{
    vexil::MenuModel menu;
    if (withDefault)
    {
        menu.AppendItem(GetCommonString(kDefaultString));
        menu.AppendSeparator();
    }
    for (const char* kind : {"OHLC", "OHLCV", "OHLCVI"})
        menu.AppendItem(LocalizedString("Quotes File", kind));
    return menu;
}

// With the default item, number 2 is the separator, so the kinds sit at 3 to 5; without it they
// are 1 to 3.
int16_t GetQuoteFileKindColumnBits(int32_t item, bool withDefault)
{
    if (withDefault)
    {
        switch (item)
        {
        case 1: return 0;
        case 3: return vexil::kQuoteColumnsOHLC;
        case 4: return vexil::kQuoteColumnsOHLCV;
        case 5: return vexil::kQuoteColumnsOHLCVI;
        default: return vexil::kQuoteColumnsOHLC;
        }
    }
    switch (item)
    {
    case 2: return vexil::kQuoteColumnsOHLCV;
    case 3: return vexil::kQuoteColumnsOHLCVI;
    default: return vexil::kQuoteColumnsOHLC;
    }
}

int32_t GetQuoteFileKindMenuIndex(int16_t columnBits, bool withDefault)
{
    // Bits of 0 mean the default only when the menu offers it; otherwise they fall through to
    // OHLC, item 1.
    if (withDefault && columnBits == 0)
        return 1;
    const int32_t index = columnBits == vexil::kQuoteColumnsOHLCVI ? 3 : columnBits == vexil::kQuoteColumnsOHLCV ? 2 : 1;
    // Skips Default and its separator: OHLCV is 2 in the plain menu and 4 here, which
    // GetQuoteFileKindColumnBits maps back to OHLCV.
    return withDefault ? index + 2 : index;
}

vexil::MenuModel BuildHolidayFilesMenu(bool withNone, bool withShowWindow)
{
    BVector<BCFStringMut> names;
    vexil::HolidayEditorKind::GetFileNames(names);
    return BuildFilesMenu(names, withNone, withShowWindow, vexil::HolidayEditorKind::Table());
}

vexil::MenuModel BuildMappingFilesMenu(bool withNone, bool withShowWindow)
{
    BVector<BCFStringMut> names;
    vexil::MappingEditorKind::GetFileNames(names);
    return BuildFilesMenu(names, withNone, withShowWindow, vexil::MappingEditorKind::Table());
}

int32_t ResolveFilesMenuChoice(const vexil::MenuModel& menu, int32_t previous, int32_t chosen)
{
    const vexil::MenuItem* item = menu.GetItem(chosen);
    // File names and None carry command 0 and pass; a missing item, a separator or the window
    // command keeps the previous choice.
    if (!item || item->separator || item->command != 0)
        return previous;
    return chosen;
}
