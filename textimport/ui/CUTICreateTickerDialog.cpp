/*
 * Completes a quote file record in a sheet. The constructor copies the record into mSpec and opens
 * the window, SetWidgets shows the copy, and GetResultData writes the user's choices back into it
 * and then into the caller's optional. mTypeOpen decides in both places whether the security type
 * is a choice or a fixed text.
 */
#include "textimport/ui/CUTICreateTickerDialog.h"

#include "foundation/BPrice.h"
#include "foundation/CharacterFilters.h"
#include "quotes/CSecurityType.h"
#include "quotes/QuoteMenus.h"
#include "textimport/ui/TextImportForms.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"

namespace {

constexpr int32_t kNameMaxLength = 49;
constexpr int32_t kCreateTickerOKButton = 4000;
constexpr int32_t kCreateTickerCancelButton = 4001;
constexpr int16_t kStock = 1;

void SetMenu(BPopupMenu& popup, const vexil::MenuModel& model, uint16_t selected)
{
    // The model is copied into a new menu, which is then handed to the pop-up as its own. The item
    // is selected last, as it has to exist first.
    BMenu menu(BMenu::NewMenuRef(0, 0));
    *menu.GetMenuRef() = model;
    menu.GetMenuRef()->SetSmallFont(true);
    popup.SetOwnedMenuRefData(menu.GetMenuRef());
    popup.SetSelectedItem(selected);
}

} // namespace

CUTICreateTickerDialog::CUTICreateTickerDialog(WindowRef parent, bool typeOpen, const CQFileRec& spec,
                                               std::optional<CQFileRec>* result)
    : mTypeOpen(typeOpen), mSpec(spec), mResult(result)
{
    vexil::RegisterTextImportForms();
    // Pop-up items count from 1, so a type of 0 would have no item to select.
    if (mSpec.ticker.GetSecType() == 0)
        mSpec.ticker.SetSecType(kStock);
    SetParentWindow(parent);
    Open();
}

void CUTICreateTickerDialog::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mTicker.AttachByID(1000, window);
    mName.AttachByID(1100, window);
    mSecType.AttachByID(1001, window);
    mFixedType.AttachByID(1002, window);
    mDecimals.AttachByID(1200, window);
    ConnectCommandButton(kCreateTickerOKButton, kHICommandOK);
    ConnectCommandButton(kCreateTickerCancelButton, kHICommandCancel);
}

void CUTICreateTickerDialog::SetWidgets()
{
    const int16_t type = mSpec.ticker.GetSecType();
    mSecType.SetVisible(mTypeOpen, false);
    mFixedType.SetVisible(!mTypeOpen, false);
    if (mTypeOpen)
        SetMenu(mSecType, BuildSecTypeMenu(false, false, false, false, 0), uint16_t(type));
    else
        mFixedType.SetText(CSecurityType::GetSecTypeName(type, false, false, false));
    // The decimals start at the first item, whatever the record holds.
    SetMenu(mDecimals, BPrice::MakeDecimalsMenu(true), 1);
    mName.SetUp(FilterAnyChar, kNameMaxLength, false, false);
    mName.SetText(mSpec.GetName(), true);
    mTicker.SetText(mSpec.ticker.GetTicker());
    mName.SetFocus(ControlPartCode(1));
    mName.SelectAll();
}

int32_t CUTICreateTickerDialog::GetResultData()
{
    // With a fixed type the pop-up is hidden and was never filled, so it is not read.
    if (mTypeOpen)
        mSpec.ticker.SetSecType(CSecurityType::MakeSecType(int32_t(mSecType.GetSelectedItem())));
    mSpec.SetName(mName.GetText());
    // The true has to match the one given to MakeDecimalsMenu, or item positions would be read
    // against a different menu.
    mSpec.SetDecimalPlaces(BPrice::DecimalsFromMenuItem(int16_t(mDecimals.GetSelectedItem()), true));
    if (mResult != nullptr)
        *mResult = mSpec;
    return 1;
}
