/*
 * Lets the user edit a results list's format on a working copy, mFormat. The constructor fills the
 * copy before opening the sheet, SetWidgets shows it in the controls, and GetResultData reads the
 * controls back and stores the whole record through mResult. The caller's optional is written
 * nowhere else, so one that was empty beforehand and holds a value afterwards means the user
 * accepted.
 */
#include "systemtest/ui/CSystemTestResultsFormatDialog.h"

#include "foundation/BPrice.h"
#include "systemtest/ui/SystemTestForms.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"

namespace {

constexpr int32_t kDecimalsPopup = 1000;
constexpr int32_t kParensBox = 1010;
constexpr int32_t kRedBox = 1020;
constexpr int32_t kFirstColumnBox = 2000;
constexpr int32_t kColumnBoxStep = 10;
constexpr int32_t kOKButton = 4000;
constexpr int32_t kFormatCancelButton = 4001;

} // namespace

CSystemTestResultsFormatDialog::CSystemTestResultsFormatDialog(WindowRef parent,
                                                               const CSystemTestResultsFormatRec& source,
                                                               std::optional<CSystemTestResultsFormatRec>* result)
    : mResult(result)
{
    vexil::RegisterSystemTestForms();
    // Must come before Open, since SetWidgets fills the controls from this copy.
    SetData(source);
    SetParentWindow(parent);
    Open();
}

void CSystemTestResultsFormatDialog::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mDecimalsPopup.AttachByID(kDecimalsPopup, window);
    mParensBox.AttachByID(kParensBox, window);
    mRedBox.AttachByID(kRedBox, window);
    for (size_t i = 0; i < mColumnBoxes.size(); ++i)
        mColumnBoxes[i].AttachByID(kFirstColumnBox + int32_t(i) * kColumnBoxStep, window);
    ConnectCommandButton(kOKButton, kHICommandOK);
    ConnectCommandButton(kFormatCancelButton, kHICommandCancel);
}

void CSystemTestResultsFormatDialog::SetWidgets()
{
    // The items have to be in the pop-up before one can be selected. The false given here, to
    // MenuItemFromDecimals and to DecimalsFromMenuItem must stay the same in all three, so that
    // item numbers and codes match.
    BMenu menu(BMenu::NewMenuRef(0, 0));
    *menu.GetMenuRef() = BPrice::MakeDecimalsMenu(false);
    mDecimalsPopup.SetOwnedMenuRefData(menu.GetMenuRef());
    // Only the codes the menu lists select their own item; any other shows Float.
    const int16_t code = mFormat.PriceDecimals >= 0 && mFormat.PriceDecimals <= 5 ? mFormat.PriceDecimals
                                                                                  : BPrice::kFloat;
    mDecimalsPopup.SetSelectedItem(uint16_t(BPrice::MenuItemFromDecimals(code, false)));
    mParensBox.SetValue(mFormat.PriceNegativeParens != 0 ? 1 : 0, true);
    mRedBox.SetValue(mFormat.PriceNegativeRed != 0 ? 1 : 0, true);
    // The third box, for example, stands for bit 4, so it is checked when ColumnBits contains 16.
    for (size_t i = 0; i < mColumnBoxes.size(); ++i)
        mColumnBoxes[i].SetValue((mFormat.ColumnBits >> kColumnBitOfBox[i]) & 1u, true);
}

int32_t CSystemTestResultsFormatDialog::GetResultData()
{
    // A code the menu does not list was shown as Float, so a 7 that came in goes out as -99 even
    // if the pop-up was not touched.
    mFormat.PriceDecimals = BPrice::DecimalsFromMenuItem(int16_t(mDecimalsPopup.GetSelectedItem()), false);
    mFormat.PriceNegativeParens = mParensBox.IsChecked() ? 1 : 0;
    mFormat.PriceNegativeRed = mRedBox.IsChecked() ? 1 : 0;
    // Built from zero, not from the old bits: with only the first and third boxes checked the
    // result is 2 + 16 = 18, and a bit without a box, such as 0 or 3, is dropped.
    uint32_t bits = 0;
    for (size_t i = 0; i < mColumnBoxes.size(); ++i)
    {
        if (mColumnBoxes[i].IsChecked())
            bits |= 1u << kColumnBitOfBox[i];
    }
    mFormat.ColumnBits = bits;
    if (mResult != nullptr)
        *mResult = mFormat;
    return 1;
}
