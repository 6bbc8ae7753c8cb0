/*
 * Lets the user edit six operation and amount pairs on a sheet. The constructor copies the
 * caller's adjustments, the controls are filled from that copy, and ReadRows turns them back into
 * adjustments both for the check after each edit and for the final result. The mapping between
 * menu items and operation codes must stay the same in the menu, SetWidgets and ReadRows.
 */
#include "textimport/ui/CAdjustFieldsDialog.h"

#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"
#include "textimport/UTISheetValues.h"
#include "textimport/ui/TextImportForms.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BMenu.h"

namespace {

// Row i has its menu at 1101 + i and its amount at 1201 + i, so the third row uses 1103 and 1203.
// The form must number its controls the same way.
constexpr int32_t kFirstOperation = 1101;
constexpr int32_t kFirstAmount = 1201;
constexpr int32_t kAmountMaxLength = 30;
constexpr int32_t kOKButton = 4000;
constexpr int32_t kCancelButton = 4001;

// "Adjustment Types": item = operation code + 1; codes 1 and 4 do nothing and stand
// as separators between the scaling and the shifting operations.
vexil::MenuModel MakeAdjustmentTypesMenu()
{
    const auto text = [](const char* key) { return LocalizedString("Adjust Fields", key); };
    vexil::MenuModel menu;
    menu.AppendItem(text("None"));
    menu.AppendSeparator();
    menu.AppendItem(text("Multiply by"));
    menu.AppendItem(text("Divide by"));
    menu.AppendSeparator();
    menu.AppendItem(text("Add"));
    menu.AppendItem(text("Subtract"));
    return menu;
}

} // namespace

CAdjustFieldsDialog::CAdjustFieldsDialog(WindowRef parent, const CUTIAdjustments& adjustments,
                                         std::optional<CUTIAdjustments>* result)
    : mAdjustments(adjustments), mResult(result)
{
    // The forms have to be registered before Open looks for this sheet's form.
    vexil::RegisterTextImportForms();
    SetParentWindow(parent);
    Open();
}

void CAdjustFieldsDialog::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    for (size_t i = 0; i < mOperations.size(); ++i)
    {
        mOperations[i].AttachByID(kFirstOperation + int32_t(i), window);
        mAmounts[i].AttachByID(kFirstAmount + int32_t(i), window);
    }
    ConnectCommandButton(kOKButton, kHICommandOK);
    ConnectCommandButton(kCancelButton, kHICommandCancel);
}

void CAdjustFieldsDialog::SetWidgets()
{
    for (size_t i = 0; i < mOperations.size(); ++i)
    {
        // Each row gets a menu of its own, which is handed over to its popup.
        BMenu menu(BMenu::NewMenuRef(0, 0));
        *menu.GetMenuRef() = MakeAdjustmentTypesMenu();
        mOperations[i].SetOwnedMenuRefData(menu.GetMenuRef());
        // Items count from 1 and codes from 0: code 2, Multiply by, is item 3 because the
        // separator takes item 2.
        mOperations[i].SetSelectedItem(uint16_t(mAdjustments.operations[i] + 1));
        mAmounts[i].SetUp(FilterNumberChars, kAmountMaxLength, false, false);
        mAmounts[i].SetText(vexil::FormatAdjustmentAmount(mAdjustments.amounts[i]), true);
    }
    mAmounts[size_t(vexil::FirstAdjustedRow(mAdjustments))].SetFocus(ControlPartCode(1));
    UpdateOKButton();
}

OSStatus CAdjustFieldsDialog::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const int32_t id = BControl(control).GetID();
    // An amount's ID also gives a row, such as 102 for 1203, but one outside the range, so the two
    // kinds cannot be confused.
    const int32_t row = id - kFirstOperation;
    const bool operation = row >= 0 && row < int32_t(mOperations.size());
    const bool amount = id >= kFirstAmount && id < kFirstAmount + int32_t(mAmounts.size());
    if (!operation && !amount)
        return eventNotHandledErr;
    if (operation)
        mAmounts[size_t(row)].SetFocus(ControlPartCode(1));
    UpdateOKButton();
    return 0;
}

CUTIAdjustments CAdjustFieldsDialog::ReadRows()
{
    std::array<int16_t, 6> operations{};
    std::array<BCFString, 6> amounts;
    for (size_t i = 0; i < mOperations.size(); ++i)
    {
        operations[i] = int16_t(mOperations[i].GetSelectedItem() - 1);
        amounts[i] = mAmounts[i].GetText();
    }
    return vexil::MakeAdjustments(operations, amounts);
}

void CAdjustFieldsDialog::UpdateOKButton()
{
    // Judges what the controls show now, not mAdjustments, which keeps the old values until OK.
    BControl(kOKButton, GetWindowRef()).SetActive(!ReadRows().HasZeroDivisor());
}

int32_t CAdjustFieldsDialog::GetResultData()
{
    mAdjustments = ReadRows();
    if (mResult != nullptr)
        *mResult = mAdjustments;
    return 1;
}
