/*
 * Runs the sheet that edits a portfolio's number formats, its totals and averages rows and, in an
 * optional expanded part, eight label titles. The sheet works on its own copy of the header:
 * SetWidgets fills the controls from it, PullFormatControls reads them back, and GetResultData
 * hands a new copy to the caller. Expanding or collapsing goes through the same copy, so typed
 * titles survive while their fields are gone. The expanded state is kept in the preferences
 * between openings.
 */
#include "portfolio/ui/CPortfolioFormatDialog.h"

#include "app/ui/FormWindows.h"
#include "foundation/BPrice.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "portfolio/ui/PortfolioSheetParts.h"
#include "portfolio/ui/PortfolioWindowNames.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"
#include "ui/BPopupMenu.h"

#include "ui_PortfolioFormat.h"
#include "ui_PortfolioFormatExpanded.h"

namespace {

using vexil::kPortfoliosTable;
constexpr OSType kShowHideCommand = FourCharCode("SHCD");
constexpr int32_t kShowHideButton = 1960;
// First ids of three runs of controls, each in the order price, currency, percent: 1012 is the
// percent format's parentheses box.
constexpr int32_t kFirstDecimals = 1000;
constexpr int32_t kFirstParentheses = 1010;
constexpr int32_t kFirstRed = 1020;
constexpr int32_t kTotalsBox = 1200;
constexpr int32_t kAveragesBox = 1201;
// The title fields: ids and the labels they edit (1 to 6, 9 and 10).
constexpr int32_t kTitleIds[8] = {1400, 1401, 1402, 1403, 1404, 1405, 1450, 1451};
// Zero-based places in the header's labels, paired by position with kTitleIds: field 1450, at
// index 6, edits labels[8]. Labels 6 and 7 have no field here and keep their values.
constexpr int32_t kTitleLabels[8] = {0, 1, 2, 3, 4, 5, 8, 9};
constexpr int32_t kTitleLength = 30;

BCFString ExpandedKey()
{
    return BCFString("PortfolioFormatShowHide");
}

} // namespace

void CPortfolioFormatDialog::Register()
{
    vexil::RegisterNibFile(BCFString("Portfolio Format"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Portfolio Format"), &vexil::MakeFormWindow<Ui::PortfolioFormat>);
        file.windows.emplace_back(BCFString("Portfolio Format Expanded"),
                                  &vexil::MakeFormWindow<Ui::PortfolioFormatExpanded>);
        return file;
    });
}

CPortfolioFormatDialog::CPortfolioFormatDialog(WindowRef parent, const CPortfolioHeaderRec& header,
                                               std::unique_ptr<CPortfolioHeaderRec>* result)
    : mHeader(header), mResult(result)
{
    // Registered before Open, so that the nib can be found by its name.
    Register();
    SetParentWindow(parent);
    Open();
}

CPortfolioFormatDialog::~CPortfolioFormatDialog() = default;

void CPortfolioFormatDialog::GetSizeLimits(Point& minimum, Point& maximum)
{
    minimum = Point{200, 412};
    maximum = Point{600, 687};
}

void CPortfolioFormatDialog::SetWidgets()
{
    const WindowRef window = GetWindowRef();
    ConnectCommandButton(1940, kHICommandOK);
    ConnectCommandButton(1941, kHICommandCancel);
    ConnectCommandButton(kShowHideButton, kShowHideCommand);
    BUPrefs::LoadBoolean(ExpandedKey(), mExpanded);
    if (mExpanded) {
        // The window grows before the expanded part is embedded, as in ToggleExpandedPart.
        SetWindowSize(687, 272, 33, 33, false, false);
        EmbedExpandedPart();
    }
    // The order has to match the control ids and the same array in PullFormatControls, or a format
    // would show under another's controls.
    const CPortfolioNumberFormat* formats[3] = {&mHeader.priceFormat, &mHeader.currencyFormat,
                                                 &mHeader.percentFormat};
    for (int32_t i = 0; i < 3; ++i) {
        BPopupMenu decimals;
        decimals.AttachByID(kFirstDecimals + i, window);
        BMenu menu(BMenu::NewMenuRef(0, 0));
        *menu.GetMenuRef() = BPrice::MakeDecimalsMenu(false);
        decimals.SetOwnedMenuRefData(menu.GetMenuRef());
        // The menu must be in place before an item is selected. The false passed here, to
        // MakeDecimalsMenu and to DecimalsFromMenuItem has to stay the same, so that items and
        // decimals map both ways.
        decimals.SetSelectedItem(uint16_t(BPrice::MenuItemFromDecimals(formats[i]->decimals, false)));
        BControl(kFirstParentheses + i, window).SetValue(formats[i]->negativeInParentheses != 0 ? 1 : 0, false);
        BControl(kFirstRed + i, window).SetValue(formats[i]->negativeInRed != 0 ? 1 : 0, false);
    }
    BControl(kTotalsBox, window).SetValue(mHeader.showTotalsRow != 0 ? 1 : 0, false);
    BControl(kAveragesBox, window).SetValue(mHeader.showAveragesRow != 0 ? 1 : 0, false);
    UpdateShowHideTitle();
}

// Makes fresh wrappers each time and fills them from mHeader, so a part that was collapsed and
// opened again shows the titles last pulled.
void CPortfolioFormatDialog::EmbedExpandedPart()
{
    vexil::EmbedSheetPart(*this, BCFString("Portfolio Format Expanded"));
    for (size_t i = 0; i < 8; ++i) {
        mTitles[i] = std::make_unique<BEditText>();
        mTitles[i]->AttachByID(kTitleIds[i], GetWindowRef());
        mTitles[i]->SetUpWithMaxLength(kTitleLength, false);
        mTitles[i]->SetText(mHeader.labels[size_t(kTitleLabels[i])], false);
    }
    mTitles[0]->SetFocus(ControlPartCode(1));
}

void CPortfolioFormatDialog::ToggleExpandedPart()
{
    if (mExpanded) {
        // Has to run while mExpanded is still true and the fields exist; otherwise the titles
        // typed since expanding would be lost.
        PullFormatControls();
        for (std::unique_ptr<BEditText>& title : mTitles)
            title.reset();
        // The wrappers are released before their controls go. The range takes in the title fields,
        // 1400 to 1451, and leaves out the format controls and the buttons.
        vexil::DisposeSheetPart(*this, 1300, 1499);
        vexil::ResizeSheetAroundMiddle(*this, false, 137, 412, 687);
        mExpanded = false;
    } else {
        vexil::ResizeSheetAroundMiddle(*this, true, 137, 412, 687);
        EmbedExpandedPart();
        mExpanded = true;
    }
    UpdateShowHideTitle();
}

void CPortfolioFormatDialog::UpdateShowHideTitle()
{
    BControl(kShowHideButton, GetWindowRef())
        .SetTitle(LocalizedString(kPortfoliosTable, mExpanded ? "Hide Custom Fields" : "Show Custom Fields"));
}

void CPortfolioFormatDialog::PullFormatControls()
{
    const WindowRef window = GetWindowRef();
    CPortfolioNumberFormat* formats[3] = {&mHeader.priceFormat, &mHeader.currencyFormat, &mHeader.percentFormat};
    for (int32_t i = 0; i < 3; ++i) {
        BPopupMenu decimals;
        decimals.AttachByID(kFirstDecimals + i, window);
        formats[i]->decimals = BPrice::DecimalsFromMenuItem(int16_t(decimals.GetSelectedItem()), false);
        formats[i]->negativeInParentheses = BControl(kFirstParentheses + i, window).GetValue() != 0 ? 1 : 0;
        formats[i]->negativeInRed = BControl(kFirstRed + i, window).GetValue() != 0 ? 1 : 0;
    }
    mHeader.showTotalsRow = BControl(kTotalsBox, window).GetValue() != 0 ? 1 : 0;
    mHeader.showAveragesRow = BControl(kAveragesBox, window).GetValue() != 0 ? 1 : 0;
    // When collapsed there are no title fields to read; mHeader already holds the original labels
    // or those pulled at the last collapse.
    if (!mExpanded)
        return;
    for (size_t i = 0; i < 8; ++i) {
        // A missing wrapper counts as an empty field and gets the common string, so while expanded
        // this must run before DoWindowClosed resets the wrappers.
        BCFString text = mTitles[i] ? mTitles[i]->GetText() : BCFString();
        // A custom field always has a title.
        if (text.GetLength() == 0)
            text = GetCommonString(110001);
        mHeader.labels[size_t(kTitleLabels[i])] = text;
    }
}

OSStatus CPortfolioFormatDialog::DoOtherCommand(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID == kShowHideCommand) {
        ToggleExpandedPart();
        return 0;
    }
    return BDialog::DoOtherCommand(event, command);
}

OSStatus CPortfolioFormatDialog::DoWindowClosed(BCarbonEvent event)
{
    // Saved on closing rather than in GetResultData, so the state does not depend on a result
    // being taken.
    BUPrefs::SaveBoolean(ExpandedKey(), mExpanded);
    for (std::unique_ptr<BEditText>& title : mTitles)
        title.reset();
    return BDialog::DoWindowClosed(event);
}

int32_t CPortfolioFormatDialog::GetResultData()
{
    // The controls are read only now, so mHeader is current before it is copied. With a null
    // mResult nothing is stored, yet 1 is still returned.
    PullFormatControls();
    if (mResult != nullptr)
        *mResult = std::make_unique<CPortfolioHeaderRec>(mHeader);
    return 1;
}
