/*
 * Lets the user correct a proposed quote adjustment: its kind, date and amount. The proposal fills
 * the controls once; from then on the controls hold the state, and MakeResult reads them afresh
 * for the explanation, the OK button and the final result. Edits, ratio choices and changed date
 * or price preferences lead to UpdateExplanation, which brings the rest of the dialog into line.
 */
#include "quotes/ui/CQuoteFileAdjustDialog.h"

#include "app/ui/FormWindows.h"
#include "foundation/BDateLimits.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BPricePrefs.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"
#include "ui/DateFieldCheck.h"

#include "ui_QuoteFileAdjust.h"

namespace {

constexpr int32_t kDateLimit = 10;
constexpr int32_t kAmountLimit = 18;
// The order is that of the record's kinds: the selected item's number is used directly as the
// kind, in SetWidgets and back in MakeResult.
const char* const kKindTitles[] = {"Stock Split", "Mutual Fund Distribution", "Continuous Contract Rollover"};

// The explanation label breaks lines at LF; the texts keep them apart with CR.
BCFString ShownText(const BCFString& text)
{
    // Replacing single bytes is sound in UTF-8, because the bytes of a multi-byte character are
    // 0x80 or above and cannot equal CR.
    std::string lines = text.ToUTF8();
    for (char& c : lines)
        if (c == '\r')
            c = '\n';
    return BCFString::FromUTF8(lines);
}

} // namespace

void CQuoteFileAdjustDialog::Register()
{
    vexil::RegisterNibFile(BCFString("Quote File Adjust"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Quote File Adjust"), &vexil::MakeFormWindow<Ui::QuoteFileAdjust>);
        return file;
    });
}

// The result pointer may be null. Otherwise the caller keeps ownership, and the optional has to
// live until GetResultData has written to it.
CQuoteFileAdjustDialog::CQuoteFileAdjustDialog(WindowRef parent, const CQuoteAdjustRec& proposal,
                                               std::optional<CQuoteAdjustRec>* result)
    : mResult(result)
{
    SetParentWindow(parent);
    // Comes before Open, because SetWidgets fills the controls from mAdjust.
    SetDialogData(proposal);
    Open();
}

CQuoteFileAdjustDialog::~CQuoteFileAdjustDialog()
{
    // Undoes the registrations of DidCreateWindow, so the preferences do not keep a pointer to a
    // destroyed dialog.
    BDatePrefs::Get().RemoveListener(this);
    BPricePrefs::Get().RemoveListener(this);
}

void CQuoteFileAdjustDialog::SetDialogData(const CQuoteAdjustRec& adjust)
{
    mAdjust = adjust;
    // An unknown kind becomes a split, so the pop-up has an item to select.
    if (mAdjust.kind < CQuoteAdjustRec::kSplit || mAdjust.kind > CQuoteAdjustRec::kRollover)
        mAdjust.kind = CQuoteAdjustRec::kSplit;
}

void CQuoteFileAdjustDialog::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mKind.AttachByID(1000, window);
    mDate.AttachByID(1001, window);
    mAmount.AttachByID(1002, window);
    mRatios.AttachByID(1003, window);
    mExplanation.AttachByID(1004, window);
    mOK.AttachByID(1400, window);
    ConnectCommandButton(1400, kHICommandOK);
    ConnectCommandButton(1401, kHICommandCancel);
}

void CQuoteFileAdjustDialog::SetWidgets()
{
    BMenu kinds(BMenu::NewMenuRef(0, 0));
    for (const char* title : kKindTitles)
        kinds.AppendItem(LocalizedString("Quotes File", title), 0, kMenuItemAttrIgnoreMeta);
    mKind.SetOwnedMenuRefData(kinds.GetMenuRef());
    mKind.SetSelectedItem(uint16_t(mAdjust.kind));
    BMenu ratios(BMenu::NewMenuRef(0, 0));
    *ratios.GetMenuRef() = vexil::MakeSplitRatioMenu();
    mRatios.SetOwnedMenuRefData(ratios.GetMenuRef());
    // The pop-up lists its menu once an item is chosen; the explanation below picks the
    // ratio of the amount when there is one.
    mRatios.SetSelectedItem(1);
    // The filter and the length limit are set up before the text goes in, here and for the amount.
    mDate.SetUp(FilterDateChars, kDateLimit, false, false);
    mDate.SetText(mAdjust.date.Format(), true);
    mAmount.SetUp(FilterNumberChars, kAmountLimit, false, false);
    mAmount.SetText(vexil::FormatAdjustAmount(mAdjust.amount), true);
    // Needs the kind, date and amount in place, since it reads them back from the controls.
    UpdateExplanation();
    mAmount.SetFocus(ControlPartCode(1));
}

void CQuoteFileAdjustDialog::DidCreateWindow()
{
    BDatePrefs::Get().AddListener(this);
    BPricePrefs::Get().AddListener(this);
}

void CQuoteFileAdjustDialog::ReceiveMessage(MessageT message, int32_t, void*)
{
    // The typed text stays as it is; it is read again and the explanation rewritten under the new
    // preferences.
    if (message == BDatePrefs::kChangedMessage || message == BPricePrefs::kChangedMessage)
        UpdateExplanation();
}

// Builds a new record from the controls. Only kind, date and amount are set; nothing else is
// carried over from the proposal.
CQuoteAdjustRec CQuoteFileAdjustDialog::MakeResult() const
{
    CQuoteAdjustRec result;
    result.kind = int16_t(mKind.GetSelectedItem());
    if (result.kind < CQuoteAdjustRec::kSplit || result.kind > CQuoteAdjustRec::kRollover)
        result.kind = CQuoteAdjustRec::kSplit;
    // A date past the last one kept is no date here: OK refuses it.
    bool pastLast = false;
    result.date = vexil::ParseTypedDate(mDate.GetText(), pastLast);
    result.amount = BPrice::Parse(mAmount.GetText());
    return result;
}

OSStatus CQuoteFileAdjustDialog::DoOK(BCarbonEvent event)
{
    // Returning 0 without calling the base keeps the dialog open when the date check fails.
    if (!vexil::CheckDateFields({{&mDate, "Date"}}))
        return 0;
    return BDialog::DoOK(event);
}

int32_t CQuoteFileAdjustDialog::GetResultData()
{
    if (mResult != nullptr)
        *mResult = MakeResult();
    return 1;
}

void CQuoteFileAdjustDialog::UpdateExplanation()
{
    const CQuoteAdjustRec shown = MakeResult();
    mRatios.SetVisible(shown.kind == CQuoteAdjustRec::kSplit, true);
    // An amount that matches no ratio leaves the pop-up on its last item. The lookup ignores the
    // kind, so the pop-up is already right when it is shown again for a split.
    if (const vexil::SplitRatio* ratio = vexil::FindSplitRatioForAmount(shown.amount))
        mRatios.SetSelectedItem(uint16_t(ratio->item));
    // OK needs a date and an amount that is valid for the chosen kind, so changing the kind alone
    // can enable or disable it.
    mOK.SetActive(!shown.date.IsNull() && vexil::IsValidAdjustAmount(shown.kind, shown.amount));
    mExplanation.SetText(ShownText(vexil::GetAdjustmentExplanation(shown)));
}

void CQuoteFileAdjustDialog::SetSplitRatio(OSType command)
{
    const vexil::SplitRatio* ratio = vexil::FindSplitRatio(command);
    if (ratio == nullptr)
        return;
    // The ratio is written as text, as if typed, and UpdateExplanation reads it back from the
    // field. The amount is then selected so that typing replaces it.
    mAmount.SetText(vexil::FormatAdjustAmount(BPrice::FromDouble(ratio->amount)), true);
    UpdateExplanation();
    mAmount.SetFocus(ControlPartCode(1));
    mAmount.SelectAll();
}

OSStatus CQuoteFileAdjustDialog::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    // A ratio may arrive as a menu command here or as a control hit below; both end in
    // SetSplitRatio.
    if (vexil::FindSplitRatio(command.commandID) != nullptr)
    {
        SetSplitRatio(command.commandID);
        return 0;
    }
    return BDialog::ProcessCommand(event, command);
}

OSStatus CQuoteFileAdjustDialog::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control == mRatios.GetControlRef())
    {
        // The pop-up reports an item number, so the table is searched for the command that belongs
        // to it. Without a match the amount stays, and the hit still counts as handled.
        for (const vexil::SplitRatio& ratio : vexil::kSplitRatios)
            if (ratio.item == mRatios.GetSelectedItem())
                SetSplitRatio(ratio.command);
        return 0;
    }
    // A hit or edit in any other control may change the kind, date or amount, so the dialog is
    // refreshed without asking which it was.
    UpdateExplanation();
    return 0;
}
