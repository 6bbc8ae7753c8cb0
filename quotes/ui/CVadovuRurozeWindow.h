#pragma once
// The list of every quote file, where the user starts: from its rows the user charts
// a ticker, opens its quote editor, audit, notes or download window, makes a
// portfolio, creates, respecifies or deletes quote files, adds the market-data files
// and rebuilds the list's database. It follows the database's change stamp every
// 0.2 s while shown; closing only hides it. One window per process; main thread only.

#include "app/ui/VadovuRurozeList.h"
#include "foundation/BBrowserSortKeys.h"
#include "foundation/TTimer.h"
#include "quotes/CQFileRec.h"
#include "quotes/CVadovuRurozeRec.h"
#include "quotes/MarketDataQuoteFiles.h"
#include "quotes/VadovuRurozeEditHost.h"
#include "ui/BControl.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"
#include "ui/BrowserCellGeometry.h"
#include "ui/TVectorBrowser.h"

#include <memory>
#include <optional>
#include <vector>

constexpr OSType kVadovuRurozeWindowKind = FourCharCode("TKPK");
// Codes of the window's sheets and questions.
constexpr int32_t kVadovuRurozeReplaceAlert = FourCharCode("RepF");
constexpr int32_t kVadovuRurozeRebuildAlert = FourCharCode("RbTP");
constexpr int32_t kVadovuRurozeDeleteAlert = FourCharCode("DelF");
constexpr int32_t kVadovuRurozeOpenFailedAlert = FourCharCode("TPEr");

namespace vexil {
// The menus of the window's action button and of its list.
std::shared_ptr<MenuModel> MakeVadovuRurozeActionMenu();
std::shared_ptr<MenuModel> MakeVadovuRurozeContextMenu();
} // namespace vexil

class CVadovuRurozeWindow : public BWindowController, public vexil::VadovuRurozeEditHost
{
public:
    // Shows the window and brings it to the front, creating it on first use.
    static CVadovuRurozeWindow* ShowVadovuRurozeWindow();
    // The window when it exists (shown or hidden).
    static CVadovuRurozeWindow* Find();

    CVadovuRurozeWindow();
    ~CVadovuRurozeWindow() override;

    OSType GetKind() override { return kVadovuRurozeWindowKind; }
    BCFString GetNibName() override { return BCFString("VadovuRuroze"); }
    BCFString GetNibWindowName() override { return BCFString("VadovuRuroze"); }
    BCFString GetAutosaveName() override { return BCFString("VadovuRurozeWindow"); }
    // 292 x 169 up to the columns' width x 16000.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    void DidCreateWindow() override;
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                         bool repeat) override;
    void DoTypeSelect() override;
    // A click on the background deselects every row.
    OSStatus DoViewClick(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t clickCount, uint32_t modifiers,
                         ControlPartCode part) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    OSStatus DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    OSStatus DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                               const Rect& cell) override;
    OSStatus DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t* helpType, BCFString* helpText,
                                     uint32_t* selection) override;
    void DoChildSheetResult(int32_t result, OSType childKind) override;
    OSStatus ChildSheetCancel() override;
    OSStatus AlertSheetOK() override;
    OSStatus AlertSheetCancel() override;
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    // The close box only hides the window.
    OSStatus DoWindowClose(BCarbonEvent event) override;
    OSStatus DoWindowShown() override;
    OSStatus DoWindowHidden() override;
    // The final close (at quit) keeps the filter, sort keys, layout and selection.
    OSStatus DoWindowClosed(BCarbonEvent event) override;

    // Whether the window's command is enabled now (false for commands not its own).
    bool IsCommandEnabled(OSType command);
    // The command a double-click gives, by the double-click preference and the Alt key.
    static OSType DoubleClickCommand(int32_t rule, bool option);
    void DoubleClickRow(bool option);
    void ChartSelection();
    void OpenQuotesForSelection();
    void EditSelectedSpecs();
    void CreateQuoteFile();
    void ConfirmRebuild();
    void ConfirmDelete();
    void ShowMarketDataSheet();
    // Reloads the rows from the database, keeping the selection; selects the ticker
    // waiting to be selected after a create.
    void ReloadList();
    void UpdateControlStates();
    void SetTypeFilter(int32_t type);
    void SaveState();

    int32_t GetTypeFilter() const { return typeFilter; }
    bool IsCreatingQuoteFile() const { return creatingQuoteFile; }
    const BVector<CVadovuRurozeRec>& GetRecords() const { return records; }
    TVectorBrowser<CVadovuRurozeRec>& GetList() { return list; }
    BStaticText& GetStatus() { return statusText; }
    BPopupMenu& GetTypePopup() { return typePopup; }
    const BBrowserSortKeys& GetSortKeys() const { return sortKeys; }
    // The tickers of the selected rows, in display order.
    std::vector<CTickerID> GetSelectedTickers() const;
    bool IsTimerRunning() const { return timerRunning; }

    // vexil::VadovuRurozeEditHost
    CQFileRec GetSpecsBeforeEdit() const override { return specsBeforeEdit; }
    void StopTimer() override;
    void FireTimerNow() override;
    void CheckForChanges() override;
    void SelectTickerAlone(const CTickerID& ticker) override;
    void ShowErrorSheet(const BCFString& message, const BCFString& detail, int32_t alertId) override;

private:
    void TimerFired(TTimer<CVadovuRurozeWindow>& timer);
    // A menu of the interface file with each item enabled as now.
    std::shared_ptr<vexil::MenuModel> MakeMenuNow(const char* name);
    void PopUpActionMenu();
    void LayOut();
    void SnapWidthToColumns();
    // The width the list's vertical scroll bar takes beside the columns: 0 while the
    // rows fit the list's height.
    int32_t ScrollBarRoom() const;
    // Columns fitted to the list before its rows came leave room for the scroll bar
    // the rows bring, so that none lies partly under it.
    void FitColumnsBesideScrollBar();
    // A window with no saved place whose columns a larger font made wider than its
    // list grows to show them all, as far as the screen lets it.
    void GrowToHoldColumns();
    void RestoreSavedSelection();
    void AddCreateAction(bool selectAfter);
    void AddEditAction();
    // The one selected record; nullptr with another number of selected rows.
    const CVadovuRurozeRec* GetSingleSelection() const;
    BCFString PrefKey(const char* suffix) const;

    TVectorBrowser<CVadovuRurozeRec> list;   // 1200
    BStaticText statusText;                  // 1800
    BPopupMenu typePopup;                    // 1600
    BControl plusButton;                     // 1300
    BControl minusButton;                    // 1301
    BControl actionButton;                   // 1320
    BControl singleRowControls[2];           // 1400, 1401
    int32_t typeFilter = 0;
    int16_t decimals = 2;
    BBrowserDrawInfo drawInfo;
    CQFileRec specsBeforeEdit;
    CQFileRec specsFromSheet;
    int64_t changeStamp = 0;
    TTimer<CVadovuRurozeWindow> timer;
    bool timerRunning = false;
    BBrowserSortKeys sortKeys{3};
    BVector<CVadovuRurozeRec> records{1};
    CTickerID tickerToSelect;
    bool creatingQuoteFile = false;
    std::optional<CQFileRec> sheetSpecs;
    std::optional<vexil::MarketDataChoices> marketDataChoices;
};
