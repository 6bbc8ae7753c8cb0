/*
 * Edits a copy of a quote file record, or makes a new one, and writes the outcome through the
 * opener's pointer. SetDialogData stores the record and picks the mode, SetWidgets shows it, and
 * MakeResult combines the stored record with the controls. SetDialogData has to run before Open,
 * because SetWidgets depends on both the record and the mode.
 */
#include "quotes/ui/CQuoteFileEditDialog.h"

#include "app/ui/FormWindows.h"
#include "foundation/CharacterFilters.h"
#include "foundation/TypedTextRules.h"
#include "foundation/BPrice.h"
#include "foundation/CommonStrings.h"
#include "quotes/CSecurityType.h"
#include "quotes/QuoteMenus.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "quotes/ui/QuoteSpecControls.h"
#include "ui/BNibRegistry.h"

#include "ui_CreateQuoteFile.h"
#include "ui_QuoteFileEdit.h"

namespace {

constexpr int16_t kStock = 1;

} // namespace

void CQuoteFileEditDialog::Register()
{
    vexil::RegisterNibFile(BCFString("Quote File Edit"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Quote File Edit"), &vexil::MakeFormWindow<Ui::QuoteFileEdit>);
        file.windows.emplace_back(BCFString("Create Quote File"), &vexil::MakeFormWindow<Ui::CreateQuoteFile>);
        return file;
    });
}

CQuoteFileEditDialog::CQuoteFileEditDialog(WindowRef parent, const CQFileRec& spec, std::optional<CQFileRec>* result)
    : mResult(result)
{
    SetParentWindow(parent);
    SetDialogData(spec);
    Open();
}

void CQuoteFileEditDialog::SetDialogData(const CQFileRec& spec)
{
    mSpec = spec;
    if (mSpec.ticker.GetSecType() == 0)
        mSpec.ticker.SetSecType(kStock);
    // Decided once from the incoming record, so typing or clearing the ticker later does not
    // switch the mode.
    mCreating = mSpec.ticker.IsEmpty();
}

void CQuoteFileEditDialog::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mTicker.AttachByID(1000, window);
    mType.AttachByID(1001, window);
    mName.AttachByID(1100, window);
    mDecimals.AttachByID(1200, window);
    mOK.AttachByID(1400, window);
    ConnectCommandButton(1400, kHICommandOK);
    ConnectCommandButton(1401, kHICommandCancel);
}

void CQuoteFileEditDialog::SetWidgets()
{
    if (mCreating)
        mOK.SetTitle(GetCommonString(110039));
    SetUpQuoteSpecControls(mTicker, mType, mName, mDecimals);
    // The security type doubles as the item number: type 1 selects item 1.
    mType.SetSelectedItem(uint16_t(mSpec.ticker.GetSecType()));
    // A name stored before with a tab or line break is shown and kept as it is: only
    // new typing and pastes follow the field's rules.
    mName.SetTextRaw(mSpec.GetName());
    mTicker.SetText(mSpec.ticker.GetTicker(), true);
    mDecimals.SetSelectedItem(uint16_t(BPrice::MenuItemFromDecimals(mSpec.decimalPlaces, true)));
    UpdateOKButton();
    mTicker.SetFocus(ControlPartCode(1));
}

OSStatus CQuoteFileEditDialog::DoWindowShown()
{
    mTicker.SelectAll();
    return BDialog::DoWindowShown();
}

void CQuoteFileEditDialog::UpdateOKButton()
{
    // A ticker made only of blanks counts as missing and keeps the button disabled.
    mOK.SetActive(!IsBlankText(mTicker.GetText()));
}

OSStatus CQuoteFileEditDialog::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control != mTicker.GetControlRef())
        return eventNotHandledErr;
    if (mCreating)
    {
        const vexil::TickerBytes symbol = MakeTickerSymbol(mTicker.GetText());
        const int16_t guess = CSecurityType::GuessSecTypeFromTicker(symbol.data());
        // A guess of Stock is not applied, so further typing does not undo another type already
        // chosen. With type 3 selected, a guess of 1 leaves 3, while a guess of 2 selects 2.
        // Existing records are never guessed at, since their type is already known.
        if (guess != kStock)
            mType.SetSelectedItem(uint16_t(guess));
    }
    UpdateOKButton();
    return 0;
}

CQFileRec CQuoteFileEditDialog::MakeResult() const
{
    // Starting from the stored record carries over the fields that have no control.
    CQFileRec result = mSpec;
    const int16_t secType = CSecurityType::MakeSecType(mType.GetSelectedItem());
    result.ticker.Set(MakeTickerSymbol(mTicker.GetText()), secType);
    result.ticker.SetSecType(secType);
    result.SetName(mName.GetText());
    // The flag must match the one SetWidgets passes to MenuItemFromDecimals, so that an untouched
    // popup converts back by the same numbering.
    result.SetDecimalPlaces(BPrice::DecimalsFromMenuItem(int16_t(mDecimals.GetSelectedItem()), true));
    return result;
}

int32_t CQuoteFileEditDialog::GetResultData()
{
    // The opener's optional is filled only here, so it can tell a confirmed sheet by the value
    // being present.
    if (mResult != nullptr)
        *mResult = MakeResult();
    return 1;
}
