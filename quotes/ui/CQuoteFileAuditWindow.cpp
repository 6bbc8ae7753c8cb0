/*
 * Audits one quote file and lists the findings, running again whenever something the result
 * depends on changes. The triggers are the ticker controls, new settings, a holidays message and
 * file events that the timer finds pending. They all end in RunAudit, which checks the ticker,
 * refills the list and then describes the file in the status line. mAuditor holds both the ticker
 * and the settings, and mSubscriber must belong to that same ticker, so SetAuditedTicker changes
 * the two together. Code that changes the ticker or settings must call RunAudit itself.
 */
#include "quotes/ui/CQuoteFileAuditWindow.h"

#include "quotes/ui/QuoteFileAuditWindowCommandTable.h"
#include "app/ui/FormWindows.h"
#include "app/ui/TickerCommands.h"
#include "foundation/AlertSeam.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuotesDBEvents.h"
#include "quotes/ui/CQuoteFileAuditSettingsDialog.h"
#include "quotes/ui/CQuotesWindow.h"
#include "quotes/ui/TickerChoice.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindow.h"
#include "ui/BrowserTypes.h"

#include "ui_AuditSettings.h"
#include "ui_QuoteFileAudit.h"

#include <array>
#include <tuple>

namespace {

constexpr DataBrowserPropertyID kDateColumn = FourCharCode("COLA");
constexpr DataBrowserPropertyID kFindingColumn = FourCharCode("COLB");
constexpr double kPollInterval = 0.2;

// A range is written only when the last date is set and differs from the first: 3 to 7 May gives a
// range, while a null last date or 3 to 3 May gives the single date.
BCFString DateText(const CQuoteFileAuditWindowSummaryRec& finding)
{
    if (!finding.lastDate.IsNull() && finding.lastDate != finding.firstDate)
        return BDate::FormatRange(finding.firstDate, finding.lastDate);
    return finding.firstDate.Format();
}

} // namespace

void CQuoteFileAuditWindow::Register()
{
    // Both windows belong to one interface file because the settings sheet names this file too and
    // asks it for its "Audit Settings" window.
    vexil::RegisterNibFile(BCFString("Quote File Audit"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Quote File Audit"), &vexil::MakeFormWindow<Ui::QuoteFileAudit>);
        file.windows.emplace_back(BCFString("Audit Settings"), &vexil::MakeFormWindow<Ui::AuditSettings>);
        return file;
    });
}

CQuoteFileAuditWindow* CQuoteFileAuditWindow::ShowAuditWindow()
{
    if (auto* open = dynamic_cast<CQuoteFileAuditWindow*>(FindWindowControllerOfKind(kAuditWindowKind)))
    {
        BWindow(open->GetWindowRef()).Select();
        return open;
    }
    return new CQuoteFileAuditWindow(CTickerID());
}

CQuoteFileAuditWindow* CQuoteFileAuditWindow::ShowAuditWindowForTicker(const CTickerID& ticker)
{
    auto* open = dynamic_cast<CQuoteFileAuditWindow*>(FindWindowControllerOfKind(kAuditWindowKind));
    if (open == nullptr)
        return new CQuoteFileAuditWindow(ticker);
    // The ticker is stored before the audit because RunAudit reads mAuditor, not the controls. The
    // controls are updated separately so that they agree with it.
    open->SetAuditedTicker(ticker);
    vexil::ShowTickerChoice(open->mTickerField, open->mTypePopup, ticker);
    open->RunAudit();
    BWindow(open->GetWindowRef()).Select();
    return open;
}

CQuoteFileAuditWindow::CQuoteFileAuditWindow(const CTickerID& ticker)
{
    // The ticker and settings must be in place before Open, since SetWidgets fills the ticker
    // controls from them and runs the first audit. Subscribing before that audit also means a file
    // change made during it can still be noticed by the timer.
    mAuditor.ticker = ticker;
    mAuditor.ReadSettings();
    mSubscriber = QuotesDBEvents::GetQuotesDBEvents().Subscribe(ticker);
    Open();
    mTimer.Set(this, &CQuoteFileAuditWindow::TimerFired);
    mTimer.Install(kPollInterval, 0);
}

CQuoteFileAuditWindow::~CQuoteFileAuditWindow()
{
    QuotesDBEvents::GetQuotesDBEvents().Unsubscribe(mSubscriber);
}

void CQuoteFileAuditWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // A Point takes the vertical value first, so this is 300 high and 440 wide.
    minimum = Point{300, 440};
    maximum = Point{16000, 520};
}

void CQuoteFileAuditWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mTickerField.AttachByID(1000, window);
    mTypePopup.AttachByID(1001, window);
    mFindings.AttachByID(1100, window);
    mStatus.AttachByID(1200, window);
    // The button sends the same command as the menu, so both reach EditSettings through
    // ProcessCommand.
    ConnectCommandButton(1010, FourCharCode("AudS"));
}

void CQuoteFileAuditWindow::SetWidgets()
{
    vexil::SetUpTickerChoice(mTickerField, mTypePopup, mAuditor.ticker);
    const std::pair<DataBrowserPropertyID, uint16_t> columns[] = {{kDateColumn, 170}, {kFindingColumn, 250}};
    for (const auto& [column, width] : columns)
    {
        DataBrowserListViewColumnDesc desc;
        desc.propertyDesc.propertyID = column;
        desc.propertyDesc.propertyType = kDataBrowserTextType;
        desc.headerBtnDesc.minimumWidth = 60;
        desc.headerBtnDesc.maximumWidth = 600;
        mFindings.AddColumn(desc, 99);
        mFindings.SetNamedColumnWidth(column, width);
    }
    mFindings.SetColumnTitle(kDateColumn, LocalizedString("Quotes File", "Date"));
    mFindings.SetColumnTitle(kFindingColumn, LocalizedString("Quotes File", "Finding"));
    mFindings.SetUpUnfiltered(kTextUnlimitedLength, false, 0);
    mFindings.SetRowColor(RGBColor{58965, 58965, 58965});
    mFindings.SetSortProperty(kDateColumn);
    // The first audit runs only after the columns and the sort order exist, so its rows go into a
    // finished list.
    RunAudit();
    mTickerField.SetFocus(ControlPartCode(1));
}

void CQuoteFileAuditWindow::DidCreateWindow()
{
    CHolidaysDB::GetHolidaysDB().AddListener(this);
    BDatePrefs::Get().AddListener(this);
}

void CQuoteFileAuditWindow::ReceiveMessage(MessageT message, int32_t, void*)
{
    // A holiday change can alter which days count as missing, so the audit is repeated. A date
    // format change alters only how dates are written, so redrawing the rows and the description
    // is enough.
    if (message == vexil::kHolidaysChangedMessage)
        RunAudit();
    else if (message == BDatePrefs::kChangedMessage)
    {
        mFindings.UpdateItems(0, nullptr);
        try
        {
            ShowFileDescription();
        }
        catch (const BException&)
        {
            // The status keeps its message when the file cannot be described.
        }
    }
}

void CQuoteFileAuditWindow::SetAuditedTicker(const CTickerID& ticker)
{
    mAuditor.ticker = ticker;
    QuotesDBEvents& events = QuotesDBEvents::GetQuotesDBEvents();
    // Only one subscription id is kept, so the old one must be given up before it is overwritten.
    // Otherwise nothing could end it later.
    events.Unsubscribe(mSubscriber);
    mSubscriber = events.Subscribe(ticker);
}

void CQuoteFileAuditWindow::ShowMessage(const BCFString& text)
{
    // The rows are removed so that findings from an earlier audit do not stand beside a message
    // about the current ticker.
    mFindings.RemoveAndDeleteItems(0, nullptr);
    mFindings.SetScrollPosition(0, 0);
    mStatus.SetText(text);
}

void CQuoteFileAuditWindow::RunAudit()
{
    const CTickerID& ticker = mAuditor.ticker;
    if (ticker.IsEmpty() || ticker.GetSecType() == 0)
    {
        ShowMessage(LocalizedString("Quotes File", "No ticker specified."));
        return;
    }
    if (!CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(ticker))
    {
        ShowMessage(LocalizedString("Quotes File", "Ticker not found."));
        return;
    }
    try
    {
        // Held until the end of the block, so the file stays in use through both the audit and the
        // description. A BException from any of the three steps replaces the list with the error
        // text.
        const QFileReadHandle held(ticker);
        FillFindings();
        ShowFileDescription();
    }
    catch (const BException& e)
    {
        vexil::Beep();
        ShowMessage(GetErrorMessage(e));
    }
}

void CQuoteFileAuditWindow::FillFindings()
{
    mFindings.RemoveAndDeleteItems(0, nullptr);
    CQuoteFileAuditFindings findings;
    // The audit works on a copy, so later changes to mAuditor cannot affect a run in progress.
    const CQuoteFileAuditor auditor = mAuditor;
    auditor.AuditQuoteFile(&findings);
    std::vector<std::unique_ptr<CQuoteFileAuditWindowSummaryRec>> rows;
    // The list takes sole ownership of its rows through unique_ptr while the findings are shared,
    // so each finding is copied.
    for (const std::shared_ptr<CQuoteFileAuditWindowSummaryRec>& finding : findings)
        rows.push_back(std::make_unique<CQuoteFileAuditWindowSummaryRec>(*finding));
    mFindings.AddRecords(std::move(rows));
    uint32_t top = 0, left = 0;
    mFindings.GetScrollPosition(top, left);
    // The list may have become shorter. With the top at 400 and a new maximum of 250 it moves to
    // 250; a negative maximum gives 0. A position still within range is left alone, so a repeated
    // audit does not itself move the view.
    if (int32_t(top) > mFindings.GetMaxScrollTop())
        mFindings.SetScrollPosition(uint32_t(std::max(0, mFindings.GetMaxScrollTop())), left);
}

void CQuoteFileAuditWindow::ShowFileDescription()
{
    // Takes its own handle because ReceiveMessage also calls this outside RunAudit, where no
    // handle is held.
    const QFileReadHandle file(mAuditor.ticker);
    mStatus.SetText(file->GetDescription(true, true, true));
}

void CQuoteFileAuditWindow::TimerFired(TTimer<CQuoteFileAuditWindow>&)
{
    QuotesDBEvents& events = QuotesDBEvents::GetQuotesDBEvents();
    // Without this test the whole file would be audited on each tick. The events are taken before
    // the audit, so several waiting changes cost one run and a change that arrives during it is
    // left for the next tick.
    if (!events.HasPendingEvents(mSubscriber))
        return;
    (void)events.TakePendingEvents(mSubscriber);
    RunAudit();
}

std::vector<std::pair<std::string, std::string>> CQuoteFileAuditWindow::GetRowTexts() const
{
    std::vector<std::pair<std::string, std::string>> rows;
    // Uses the same text rules as DoBrowserGetItemData, including the empty date for a "no errors"
    // row. Change both together.
    for (DataBrowserItemID id : mFindings.GetItems())
        if (const CQuoteFileAuditWindowSummaryRec* finding = mFindings.GetRecord(id))
            rows.emplace_back(finding->kind == CQuoteFileAuditWindowSummaryRec::kNoErrors ? std::string()
                                                                                          : DateText(*finding).ToUTF8(),
                              CQuoteFileAuditor::FormatFinding(*finding).ToUTF8());
    return rows;
}

OSStatus CQuoteFileAuditWindow::DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property,
                                                     void* itemData)
{
    auto* data = static_cast<DataBrowserItemData*>(itemData);
    const CQuoteFileAuditWindowSummaryRec* finding = mFindings.GetRecord(item);
    if (browser != mFindings.GetControlRef() || data == nullptr || finding == nullptr)
        return eventNotHandledErr;
    // A "no errors" row is not about a particular day, so its date cell stays empty. Any property
    // other than the date column gets the finding text.
    if (property == kDateColumn)
        data->SetText(finding->kind == CQuoteFileAuditWindowSummaryRec::kNoErrors ? BCFString() : DateText(*finding));
    else
        data->SetText(CQuoteFileAuditor::FormatFinding(*finding));
    return 0;
}

OSStatus CQuoteFileAuditWindow::DoBrowserItemCompare(ControlRef browser, uint32_t item, uint32_t item2,
                                                     uint32_t property, bool* result)
{
    const CQuoteFileAuditWindowSummaryRec* a = mFindings.GetRecord(item);
    const CQuoteFileAuditWindowSummaryRec* b = mFindings.GetRecord(item2);
    if (browser != mFindings.GetControlRef() || a == nullptr || b == nullptr)
        return eventNotHandledErr;
    // The finding column sorts by the kind's value, not by its displayed text, and then by dates.
    // Any other property sorts by dates first. Two findings on 3 May with the same last date are
    // therefore ordered by kind in the date column, and equal rows compare as not less either way.
    if (property == kFindingColumn)
        *result = std::tie(a->kind, a->firstDate, a->lastDate) < std::tie(b->kind, b->firstDate, b->lastDate);
    else
        *result = std::tie(a->firstDate, a->lastDate, a->kind) < std::tie(b->firstDate, b->lastDate, b->kind);
    return 0;
}

void CQuoteFileAuditWindow::OpenFinding(DataBrowserItemID item)
{
    const CQuoteFileAuditWindowSummaryRec* finding = mFindings.GetRecord(item);
    if (finding == nullptr)
        return;
    try
    {
        // A finding that covers a range opens at its first day: 3 to 7 May opens at 3 May.
        CQuotesWindow::OpenForTicker(mAuditor.ticker, finding->firstDate);
    }
    catch (const BException&)
    {
        // The quote window has told the user.
    }
}

OSStatus CQuoteFileAuditWindow::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    if (browser != mFindings.GetControlRef() || code != kDataBrowserItemDoubleClicked)
        return BWindowController::DoBrowserNotification(code, browser, item);
    OpenFinding(item);
    return 0;
}

OSStatus CQuoteFileAuditWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const bool tickerChanged = control == mTickerField.GetControlRef();
    if (!tickerChanged && control != mTypePopup.GetControlRef())
        return eventNotHandledErr;
    // The last argument tells whether the ticker field, rather than the type popup, was the
    // control that changed.
    const CTickerID ticker = vexil::ReadTickerChoice(mTickerField, mTypePopup, tickerChanged);
    SetAuditedTicker(ticker);
    RunAudit();
    return 0;
}

void CQuoteFileAuditWindow::EditSettings()
{
    // Emptied first so that a value found in DoChildSheetResult can only come from this sheet. It
    // is a member because the sheet writes to it after this method has returned.
    mSettingsResult.reset();
    SetChildSheet(new CQuoteFileAuditSettingsDialog(GetWindowRef(), mAuditor, &mSettingsResult));
}

void CQuoteFileAuditWindow::DoChildSheetResult(int32_t, OSType childKind)
{
    if (childKind != FourCharCode("AudS") || !mSettingsResult)
        return;
    // The sheet's copy carries the ticker from when it was opened, and ShowAuditWindowForTicker
    // may have changed the window's ticker since. The current one is therefore kept and only the
    // settings are replaced.
    const CTickerID ticker = mAuditor.ticker;
    mAuditor = *mSettingsResult;
    mAuditor.ticker = ticker;
    mSettingsResult.reset();
    mAuditor.WriteSettings();
    RunAudit();
}

std::span<const OSType> GetQuoteFileAuditWindowCommands()
{
    // The settings sheet's and the ticker commands, posted with the audited ticker.
    static constexpr std::array codes = {FourCharCode("AudS"), FourCharCode("AudT"), FourCharCode("DDwT"),
                                         FourCharCode("NotT"), FourCharCode("QutT")};
    return codes;
}

OSStatus CQuoteFileAuditWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID == FourCharCode("AudS"))
    {
        EditSettings();
        return 0;
    }
    if (!vexil::IsTickerCommand(command.commandID))
        return BWindowController::ProcessCommand(event, command);
    PostTickerCommand(mAuditor.ticker, command.commandID);
    return 0;
}

OSStatus CQuoteFileAuditWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID != FourCharCode("AudS") && command.commandID != FourCharCode("QutT"))
        return BWindowController::UpdateCommandStatus(event, command);
    // The menu can be null, in which case there is no item to update but the command still counts
    // as handled. Both commands are enabled even without a ticker.
    if (command.menu != nullptr)
    {
        command.menu->SetItemEnabled(command.menuItemIndex, true);
        if (command.commandID == FourCharCode("QutT"))
            SetShowQuotesFileMenuItemText(*command.menu, command.menuItemIndex, mAuditor.ticker);
    }
    return 0;
}

void CQuoteFileAuditWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                            const Rect& newBounds)
{
    mFindings.FitColumnsToWidth();
    BWindowController::DoWindowResized(event, window, oldBounds, newBounds);
}

OSStatus CQuoteFileAuditWindow::DoWindowClosed(BCarbonEvent event)
{
    QuotesDBEvents::GetQuotesDBEvents().Unsubscribe(mSubscriber);
    // Cleared so that the destructor, which unsubscribes too, does not pass on an id that has
    // already been given up.
    mSubscriber = 0;
    mFindings.RemoveAndDeleteItems(0, nullptr);
    return BWindowController::DoWindowClosed(event);
}
