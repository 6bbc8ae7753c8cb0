/*
 * Connects the shared file-database editor to the saved import settings. The static calls convert
 * between the editor's lists of names and the vectors the settings database works with, and the
 * table supplies the window's texts, codes and command. The menu builder uses both: its names come
 * from the database and its last item from the table.
 */
#include "textimport/UTISettingsEditorKind.h"

#include "foundation/CommonStrings.h"

#include <memory>
#include <vector>

namespace vexil {
namespace {

constexpr int32_t kCustomString = 110013;

std::vector<BCFString> NameList(const BVector<BCFStringMut>& names)
{
    return {names.items.begin(), names.items.end()};
}

} // namespace

// Built on the first call and shared afterwards, so references to it stay valid. The values are
// matched to the fields by position and must follow their declaration order.
const FileDBEditorTable& UTISettingsEditorKind::Table()
{
    static const FileDBEditorTable table{
        "UTI Settings",
        kUTISpecsNameEmpty,
        kUTISettingsEditAbandoned,
        kUTISettingsNoSingleFile,
        "",
        "",
        "Edit UTI Settings",
        "",
        {1001091, 1001092, 1001093},
        {"Could not edit the specified UTI Settings item.", "Failed to add a new UTI Settings item.",
         "Failed to remove the specified UTI Settings item(s)."},
        "Show UTI Settings Window",
        kShowUTISettingsWindow,
    };
    return table;
}

void UTISettingsEditorKind::GetFiles(const BVector<BCFStringMut>& names, BVector<CUTISpecsDBRec>& out)
{
    CUTISpecsDB::GetDB().GetRecords(NameList(names), out.items);
}

void UTISettingsEditorKind::RemoveFiles(const BVector<BCFStringMut>& names)
{
    CUTISpecsDB::GetDB().RemoveSettingsList(NameList(names));
}

void UTISettingsEditorKind::GetFileNames(BVector<BCFStringMut>& out)
{
    std::vector<std::unique_ptr<BCFStringMut>> names;
    CUTISpecsDB::GetDB().GetNames(names);
    // Cleared only once the database has answered, so the caller's list is unchanged if GetNames
    // throws.
    out.items.clear();
    for (const auto& name : names)
        out.items.push_back(*name);
}

} // namespace vexil

vexil::MenuModel BuildUTISettingsFilesMenu(bool withCustom, bool withWindow)
{
    BVector<BCFStringMut> names;
    vexil::UTISettingsEditorKind::GetFileNames(names);
    vexil::MenuModel menu;
    // Custom also stands in when nothing is saved, so the menu is never empty. With Custom and the
    // names A and B it reads Custom, separator, A, B: the names then start two entries down, which
    // matters when a position is turned back into a name.
    if (withCustom || names.items.empty())
    {
        menu.AppendItem(GetCommonString(vexil::kCustomString));
        if (!names.items.empty())
            menu.AppendSeparator();
    }
    for (const BCFStringMut& name : names.items)
    {
        const int32_t index = menu.AppendItem(name);
        menu.GetItem(index)->showLiterally = true;
    }
    if (withWindow)
    {
        const vexil::FileDBEditorTable& table = vexil::UTISettingsEditorKind::Table();
        menu.AppendSeparator();
        menu.AppendItem(vexil::TableString(table, table.showWindowItem), table.showWindowCommand);
    }
    return menu;
}
