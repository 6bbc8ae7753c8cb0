#pragma once
// The audit window: one quote file checked for missing business days, dates in the
// future or on weekends, zero and unusual values, one row per finding. It follows
// the audited file's changes (polled every 0.2 s) and the holiday files, and opens
// the quote editor at a finding on a double-click. One window at most; main thread.

#include "foundation/TTimer.h"
#include "quotes/CQuoteFileAuditor.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"
#include "ui/TBrowser.h"

#include <optional>

constexpr OSType kAuditWindowKind = FourCharCode("AudQ");

class CQuoteFileAuditWindow : public BWindowController
{
public:
    // Registers the interface file "Quote File Audit" (window and settings sheet).
    static void Register();
    // The open window brought to the front, else a new one without a ticker.
    static CQuoteFileAuditWindow* ShowAuditWindow();
    // The open window turned to ticker and audited again, else a new one for it.
    static CQuoteFileAuditWindow* ShowAuditWindowForTicker(const CTickerID& ticker);

    explicit CQuoteFileAuditWindow(const CTickerID& ticker);
    ~CQuoteFileAuditWindow() override;

    OSType GetKind() override { return kAuditWindowKind; }
    BCFString GetNibName() override { return BCFString("Quote File Audit"); }
    BCFString GetNibWindowName() override { return BCFString("Quote File Audit"); }
    BCFString GetAutosaveName() override { return BCFString("QuoteFileAuditWindow"); }
    // 440 x 300 to 520 x 16000.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    void DidCreateWindow() override;
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    OSStatus DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    OSStatus DoBrowserItemCompare(ControlRef browser, uint32_t item, uint32_t item2, uint32_t property,
                                  bool* result) override;
    void DoChildSheetResult(int32_t result, OSType childKind) override;
    // The findings' columns fitted to the list's new width.
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;

    // Checks the audited file again and lists the findings, or shows why it cannot.
    void RunAudit();
    // Opens the settings sheet on the window.
    void EditSettings();
    const CQuoteFileAuditor& GetAuditor() const { return mAuditor; }
    TBrowser<CQuoteFileAuditWindowSummaryRec>& GetFindingsList() { return mFindings; }
    BStaticText& GetStatus() { return mStatus; }
    BEditText& GetTickerField() { return mTickerField; }
    BPopupMenu& GetTypePopup() { return mTypePopup; }
    // The rows' texts, date column then finding, in list order.
    std::vector<std::pair<std::string, std::string>> GetRowTexts() const;
    // What a double-click on the row does: the quote editor at the finding's date.
    void OpenFinding(DataBrowserItemID item);

private:
    void SetAuditedTicker(const CTickerID& ticker);
    void ShowMessage(const BCFString& text);
    void FillFindings();
    void ShowFileDescription();
    void TimerFired(TTimer<CQuoteFileAuditWindow>& timer);

    TBrowser<CQuoteFileAuditWindowSummaryRec> mFindings;   // 1100
    BStaticText mStatus;                                   // 1200
    BPopupMenu mTypePopup;                                 // 1001
    BEditText mTickerField;                                // 1000
    CQuoteFileAuditor mAuditor;
    int32_t mSubscriber = 0;
    TTimer<CQuoteFileAuditWindow> mTimer;
    std::optional<CQuoteFileAuditor> mSettingsResult;
};
