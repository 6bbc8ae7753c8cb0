/*
 * Fills a sheet from a copy of one row's trade data, keeps the two totals in step with the typed
 * numbers and hands a new record back on OK. The typed texts are the working data:
 * PullTradeControls parses them back into mTrade when the totals, the collapsing of the custom
 * part or the result need it. mFields maps control ids to the edit fields now attached, and
 * mExpanded tells whether the custom ones are among them. The two must agree when a pull runs,
 * since a pull with mExpanded set and no custom fields would zero the custom values.
 */
#include "portfolio/ui/CPortfolioTradeDataDialog.h"

#include "app/ui/FormWindows.h"
#include "app/ui/TickerCommands.h"
#include "foundation/BPrice.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BUPrefs.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "portfolio/ui/PortfolioSheetParts.h"
#include "portfolio/ui/PortfolioWindowNames.h"
#include "quotes/CVadovuRurozeDB.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"
#include "ui/BStaticText.h"
#include "ui/BWindowPlacement.h"
#include "ui/DateFieldCheck.h"

#include "ui_PortfolioCustomData.h"
#include "ui_PortfolioTradeData.h"

#include <QVariant>
#include <utility>
#include <QWidget>

namespace {

using vexil::kPortfoliosTable;
constexpr OSType kTradeShowHideCommand = FourCharCode("SHCD");
constexpr int32_t kTradeShowHideButton = 1960;
constexpr int32_t kTickerText = 1900;
constexpr int32_t kShares = 1000;
constexpr int32_t kMultiplier = 1001;
constexpr int32_t kComment = 1002;
constexpr int32_t kPurchaseDate = 1100;
constexpr int32_t kSalesDate = 1200;
constexpr int32_t kTotalCost = 1110;
constexpr int32_t kTotalSales = 1210;
constexpr int32_t kNumberLength = 30;
constexpr int32_t kDateLength = 10;
// The fields whose numbers make the totals.
constexpr int32_t kTotalsFields[] = {1000, 1001, 1101, 1102, 1103, 1201, 1202, 1203};
// Custom values 1 to 6 and custom texts 1 and 2, with the labels that name them.
constexpr int32_t kValueIds[6] = {1400, 1401, 1402, 1403, 1404, 1405};
constexpr int32_t kTextIds[2] = {1450, 1451};
// Entry i of each label table belongs to entry i of the matching field table: label 1302 names
// value 1402, the third custom value.
constexpr int32_t kValueLabelIds[6] = {1300, 1301, 1302, 1303, 1304, 1305};
constexpr int32_t kTextLabelIds[2] = {1350, 1351};
constexpr int32_t kCustomTextLength = 30;
constexpr int32_t kCommentLength = 255;

BCFString TradeExpandedKey()
{
    return BCFString("PortfolioTradeDataShowHide");
}

BCFString NumberText(BPrice value)
{
    return value.Format(-99, true, false);
}

BCFString DateText(BDate date)
{
    return date.Format();
}

} // namespace

void CPortfolioTradeDataDialog::Register()
{
    vexil::RegisterNibFile(BCFString("Portfolio Trade Data"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Portfolio Trade Data"), &vexil::MakeFormWindow<Ui::PortfolioTradeData>);
        file.windows.emplace_back(BCFString("Portfolio Custom Data"), &vexil::MakeFormWindow<Ui::PortfolioCustomData>);
        return file;
    });
}

CPortfolioTradeDataDialog::CPortfolioTradeDataDialog(WindowRef parent, const CPortfolioTradeDataDialogDataRec& data,
                                                     std::unique_ptr<CPortfolioTradeDataRec>* result)
    : mTicker(data.ticker), mTrade(data.tradeData), mLabels(data.labels), mResult(result)
{
    // Open needs the forms to be registered, and comes last because the sheet is filled from the
    // copies made above.
    Register();
    SetParentWindow(parent);
    Open();
}

CPortfolioTradeDataDialog::~CPortfolioTradeDataDialog()
{
    // DoWindowClosed removes the listener too; this covers a sheet destroyed without having been
    // closed that way.
    BPricePrefs::Get().RemoveListener(this);
}

void CPortfolioTradeDataDialog::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Its controls keep their places as it grows: any lower, and OK and Cancel would
    // be cut off.
    minimum = Point{370, 344};
    // Points give the height first: the sheet is 344 to 595 pixels wide, its widths without and
    // with the custom part.
    maximum = Point{600, 595};
}

BEditText* CPortfolioTradeDataDialog::Field(int32_t id)
{
    const auto it = mFields.find(id);
    return it != mFields.end() ? it->second.get() : nullptr;
}

void CPortfolioTradeDataDialog::AttachField(int32_t id, bool number, int32_t maximum)
{
    auto field = std::make_unique<BEditText>();
    field->AttachByID(id, GetWindowRef());
    if (number)
        field->SetUp(FilterNumberChars, maximum, false, false);
    else
        field->SetUpWithMaxLength(maximum, false);
    mFields[id] = std::move(field);
}

void CPortfolioTradeDataDialog::SetWidgets()
{
    const WindowRef window = GetWindowRef();
    ConnectCommandButton(1940, kHICommandOK);
    ConnectCommandButton(1941, kHICommandCancel);
    ConnectCommandButton(kTradeShowHideButton, kTradeShowHideCommand);
    BUPrefs::LoadBoolean(TradeExpandedKey(), mExpanded);
    if (mExpanded) {
        // A frame saved as the sheet last closed, expanded as it opens now, stays as
        // the user left it.
        if (vexil::EqualRect(LoadPositionRect(), vexil::kNoPositionRect))
            SetWindowSize(595, 370, 33, 33, false, false);
        EmbedCustomPart();
    }
    BStaticText ticker;
    ticker.AttachByID(kTickerText, window);
    ticker.SetText(CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(mTicker)
                       ? CVadovuRurozeDB::GetVadovuRurozeDB().GetTickerDescription(mTicker, true, false, false)
                       : mTicker.GetTicker());

    // Ties each number control to its member of the trade data. An id added here must also be read
    // in PullTradeControls, or what the user types there is lost at OK.
    const struct
    {
        int32_t id;
        BPrice CPortfolioTradeDataRec::*value;
    } numbers[] = {{1000, &CPortfolioTradeDataRec::shares},
                   {kMultiplier, &CPortfolioTradeDataRec::multiplier},
                   {1101, &CPortfolioTradeDataRec::purchasePrice},
                   {1102, &CPortfolioTradeDataRec::purchaseCommission},
                   {1103, &CPortfolioTradeDataRec::purchaseFees},
                   {1201, &CPortfolioTradeDataRec::salesPrice},
                   {1202, &CPortfolioTradeDataRec::salesCommission},
                   {1203, &CPortfolioTradeDataRec::salesFees}};
    for (const auto& n : numbers) {
        AttachField(n.id, true, kNumberLength);
        Field(n.id)->SetText(NumberText(mTrade.*(n.value)), false);
    }
    for (const auto& [id, date] : {std::pair{kPurchaseDate, mTrade.purchaseDate}, std::pair{kSalesDate, mTrade.salesDate}}) {
        // Not through AttachField, which knows the number filter or none at all.
        auto field = std::make_unique<BEditText>();
        field->AttachByID(id, window);
        field->SetUp(FilterDateChars, kDateLength, false, false);
        field->SetText(DateText(date), false);
        mFields[id] = std::move(field);
    }
    AttachField(kComment, false, kCommentLength);
    Field(kComment)->SetText(mTrade.comment, false);
    // UpdateTotals pulls mTrade back out of the controls, and an absent field reads as empty or
    // zero, so the fields must be attached and filled by now.
    UpdateTotals();
    UpdateShowHideTitle();
    // The first thing still missing takes the focus.
    const int32_t focus = mTrade.shares == BPrice() ? kShares
                          : mTrade.purchaseDate.IsNull() ? kPurchaseDate
                          : mTrade.salesDate.IsNull()    ? kSalesDate
                                                         : kShares;
    // With shares and a purchase date entered but no sale date, the focus goes to the sale date;
    // with nothing missing it goes to the shares.
    Field(focus)->SetFocus(ControlPartCode(1));
}

void CPortfolioTradeDataDialog::DidCreateWindow()
{
    BPricePrefs::Get().AddListener(this);
}

void CPortfolioTradeDataDialog::EmbedCustomPart()
{
    vexil::EmbedSheetPart(*this, BCFString("Portfolio Custom Data"));
    const WindowRef window = GetWindowRef();
    for (size_t i = 0; i < 6; ++i) {
        BStaticText label;
        label.AttachByID(kValueLabelIds[i], window);
        label.SetText(vexil::CustomFieldLabelText(mLabels[i]));
        AttachField(kValueIds[i], true, kNumberLength);
        Field(kValueIds[i])->SetText(NumberText(mTrade.customValues[i]), false);
    }
    for (size_t i = 0; i < 2; ++i) {
        BStaticText label;
        label.AttachByID(kTextLabelIds[i], window);
        // Labels 0 to 5 name the values, 8 and 9 the texts; the two between are not shown in this
        // sheet.
        label.SetText(vexil::CustomFieldLabelText(mLabels[8 + i]));
        AttachField(kTextIds[i], false, kCustomTextLength);
        Field(kTextIds[i])->SetText(mTrade.customTexts[i], false);
    }
}

void CPortfolioTradeDataDialog::ToggleExpandedPart()
{
    if (mExpanded) {
        // Pulled while the custom fields still exist, so their contents survive in mTrade and come
        // back when the part is shown again.
        PullTradeControls();
        // Drops the wrappers of fields 1400 to 1451 before their controls are disposed. The range
        // 1300 to 1499 also takes in the labels, which have no wrapper in the map.
        for (auto it = mFields.begin(); it != mFields.end();)
            it = it->first >= 1300 && it->first <= 1499 ? mFields.erase(it) : std::next(it);
        vexil::DisposeSheetPart(*this, 1300, 1499);
        vexil::ResizeSheetAroundMiddle(*this, false, 125, 344, 595);
        mExpanded = false;
        // The focus may have stood in a field that is now gone.
        Field(kShares)->SetFocus(ControlPartCode(1));
    } else {
        vexil::ResizeSheetAroundMiddle(*this, true, 125, 344, 595);
        EmbedCustomPart();
        // Set once the custom fields are attached, so that no pull reads them as zero in between.
        mExpanded = true;
    }
    UpdateShowHideTitle();
}

void CPortfolioTradeDataDialog::UpdateShowHideTitle()
{
    BControl(kTradeShowHideButton, GetWindowRef())
        .SetTitle(LocalizedString(kPortfoliosTable, mExpanded ? "Hide Custom Data" : "Show Custom Data"));
}

void CPortfolioTradeDataDialog::PullTradeControls()
{
    // A field that is not attached gives a default price or date, and that overwrites the stored
    // value.
    const auto number = [this](int32_t id) { return Field(id) ? BPrice::Parse(Field(id)->GetText()) : BPrice(); };
    const auto date = [this](int32_t id) {
        BDate value;
        if (Field(id))
            value.SetFromString(Field(id)->GetText());
        return value;
    };
    mTrade.shares = number(1000);
    mTrade.multiplier = number(kMultiplier);
    mTrade.comment = Field(kComment) ? Field(kComment)->GetText() : BCFString();
    mTrade.purchaseDate = date(kPurchaseDate);
    mTrade.purchasePrice = number(1101);
    mTrade.purchaseCommission = number(1102);
    mTrade.purchaseFees = number(1103);
    mTrade.salesDate = date(kSalesDate);
    mTrade.salesPrice = number(1201);
    mTrade.salesCommission = number(1202);
    mTrade.salesFees = number(1203);
    // Collapsed, the custom fields are absent; leaving here keeps the custom values and texts as
    // they were last pulled or given.
    if (!mExpanded)
        return;
    for (size_t i = 0; i < 6; ++i)
        mTrade.customValues[i] = number(kValueIds[i]);
    for (size_t i = 0; i < 2; ++i)
        if (BEditText* text = Field(kTextIds[i]))
            mTrade.customTexts[i] = text->GetText();
}

void CPortfolioTradeDataDialog::UpdateTotals()
{
    PullTradeControls();
    // Charges add to the cost and come off the sale. 100 shares with multiplier 1, bought at 10
    // with commission 5 and fees 1, cost 1,006; sold at 12 with the same charges they bring 1,194.
    // A multiplier of zero leaves just the charges.
    const BPrice quantity = mTrade.shares * mTrade.multiplier;
    const BPrice cost = quantity * mTrade.purchasePrice + mTrade.purchaseCommission + mTrade.purchaseFees;
    const BPrice sales = quantity * mTrade.salesPrice - mTrade.salesCommission - mTrade.salesFees;
    BStaticText total;
    total.AttachByID(kTotalCost, GetWindowRef());
    total.SetText(cost.FormatCurrency(2, true, false, false));
    total.AttachByID(kTotalSales, GetWindowRef());
    total.SetText(sales.FormatCurrency(2, true, false, false));
}

void CPortfolioTradeDataDialog::ReceiveMessage(MessageT message, int32_t size, void* parameter)
{
    // The window test keeps a message that arrives without a window from reading controls.
    if (message == BPricePrefs::kChangedMessage && GetWindowRef() != nullptr)
        UpdateTotals();
    else
        BDialog::ReceiveMessage(message, size, parameter);
}

OSStatus CPortfolioTradeDataDialog::DoControlHitAndEdited(BCarbonEvent event, ControlRef control)
{
    // A null control gives id 0, which is not in the totals list, so the base class gets the
    // event.
    const int32_t id = control != nullptr ? control->property("controlId").toInt() : 0;
    if (std::find(std::begin(kTotalsFields), std::end(kTotalsFields), id) == std::end(kTotalsFields))
        return BDialog::DoControlHitAndEdited(event, control);
    UpdateTotals();
    return 0;
}

OSStatus CPortfolioTradeDataDialog::DoOtherCommand(BCarbonEvent event, const HICommand& command)
{
    switch (command.commandID) {
    case FourCharCode("AudT"):
    case FourCharCode("DDwT"):
    case FourCharCode("NotT"):
    case FourCharCode("QutT"):
        // One that already carries its security is on its way to the application.
        if (!GetTickerCommandParams(event).IsEmpty())
            return BDialog::DoOtherCommand(event, command);
        PostTickerCommand(mTicker, command.commandID);
        return 0;
    case kTradeShowHideCommand:
        ToggleExpandedPart();
        return 0;
    default:
        return BDialog::DoOtherCommand(event, command);
    }
}

OSStatus CPortfolioTradeDataDialog::DoWindowClosed(BCarbonEvent event)
{
    BUPrefs::SaveBoolean(TradeExpandedKey(), mExpanded);
    // Done before the fields are cleared: a settings message after that would pull from no fields
    // and blank mTrade.
    BPricePrefs::Get().RemoveListener(this);
    mFields.clear();
    return BDialog::DoWindowClosed(event);
}

OSStatus CPortfolioTradeDataDialog::DoOK(BCarbonEvent event)
{
    // The purchase date is checked first, so with two bad dates the user is told of that one and
    // it takes the focus. Returning without the base class keeps the sheet open.
    for (const auto& [id, name] : {std::pair{kPurchaseDate, "Purchase Date"}, std::pair{kSalesDate, "Sale Date"}}) {
        BDate date;
        if (Field(id) != nullptr && !vexil::ReadDateField(BCFString(name), Field(id)->GetText(), date)) {
            Field(id)->SetFocus(ControlPartCode(1));
            return 0;
        }
    }
    return BDialog::DoOK(event);
}

int32_t CPortfolioTradeDataDialog::GetResultData()
{
    // Edits to the comment and the dates do not reach mTrade as they are typed, so the last pull
    // happens here.
    PullTradeControls();
    if (mResult != nullptr)
        *mResult = std::make_unique<CPortfolioTradeDataRec>(mTrade);
    return 1;
}
