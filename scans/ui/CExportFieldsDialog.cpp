/*
 * Shows one pop-up per export column, preselected from the codes it is given, and turns the chosen
 * items back into codes when the sheet is accepted. SetWidgets goes from code to menu item and
 * GetResultData from menu item to code, so the two conversions must stay inverse.
 */
#include "scans/ui/CExportFieldsDialog.h"

#include "app/ui/FormWindows.h"
#include "scans/ui/CBatchProcessesWindow.h"
#include "textimport/UTIFieldsTable.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"

namespace {
constexpr int32_t kFirstPopup = 1000;
constexpr int32_t kOKButton = 1400;
constexpr int32_t kCancelButton = 1401;
} // namespace

CExportFieldsDialog::CExportFieldsDialog(WindowRef parent, const Codes& codes, std::optional<Codes>* result)
    : mResult(result)
{
    Register();
    SetParentWindow(parent);
    // SetWidgets reads mCodes while the sheet opens, so the codes must be in place before Open.
    SetData(codes);
    Open();
}

void CExportFieldsDialog::Register()
{
    CBatchProcessesWindow::Register();
}

void CExportFieldsDialog::DefineWidgets()
{
    for (size_t i = 0; i < mPopups.size(); ++i)
        mPopups[i].AttachByID(kFirstPopup + int32_t(i), GetWindowRef());
    // A click ends the sheet the way the OK and Cancel commands do.
    ConnectCommandButton(kOKButton, kHICommandOK);
    ConnectCommandButton(kCancelButton, kHICommandCancel);
}

void CExportFieldsDialog::SetWidgets()
{
    for (size_t i = 0; i < mPopups.size(); ++i)
    {
        // Each pop-up owns its own copy of the menu.
        BMenu menu(BMenu::NewMenuRef(0, 0));
        for (const BCFString& text : vexil::GetUTIFieldsTable(vexil::UTIMenu::Fields))
        {
            // A separator takes a menu position too, so an item's number follows its place in the
            // table; skipping empty texts would shift the fields after them.
            if (text.IsNotEmpty())
                menu.AppendItem(text, 0, kMenuItemAttrIgnoreMeta);
            else
                menu.AppendSeparator();
        }
        mPopups[i].SetOwnedMenuRefData(menu.GetMenuRef());
        mPopups[i].SetSelectedItem(uint16_t(vexil::GetExportFieldMenuItem(mCodes[i])));
    }
}

int32_t CExportFieldsDialog::GetResultData()
{
    Codes codes{};
    for (size_t i = 0; i < mPopups.size(); ++i)
        codes[i] = vexil::GetExportFieldCode(int16_t(mPopups[i].GetSelectedItem()));
    if (mResult != nullptr)
        *mResult = codes;
    return 1;
}
