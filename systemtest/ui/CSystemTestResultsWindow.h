#pragma once
// The document window of a system test's results ('VXLr'): the run's name and
// description, the list of tested items with its totals row, and below the split
// the text report of the selected item for the chosen section. From it the user
// charts an item, updates the test on current data, starts a new test from the
// same set-up, sets the number format and columns, copies the list, saves the
// document and stores the window's layout for new results windows. Main thread only.

#include "app/ui/CSaveAsDialog.h"
#include "app/ui/FormulaDocumentToolbar.h"
#include "foundation/BBrowserSortKeys.h"
#include "systemtest/CSystemTestResultsFormatRec.h"
#include "systemtest/SystemTestResultsDocument.h"
#include "ui/BDocument.h"
#include "ui/BPopupMenu.h"
#include "ui/BSplitterView.h"
#include "ui/TVectorBrowser.h"

#include <QSize>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class CSystemTestProgressWindow;

namespace vexil {
inline constexpr OSType kSystemTestResultsKind = FourCharCode("SysR");
inline constexpr OSType kChartResultsItemCommand = FourCharCode("SRCh");
inline constexpr OSType kResultsFormatCommand = FourCharCode("SRFm");
inline constexpr OSType kUpdateSystemTestCommand = FourCharCode("SRUT");
inline constexpr OSType kNewSystemTestCommand = FourCharCode("SRNT");
} // namespace vexil

using CSystemTestResultsList = TVectorBrowser<std::shared_ptr<CSystemTestItemSummaryRec>>;

class CSystemTestResultsWindow : public BDocument
{
public:
    // The split bar stays this far from the list's top edge of the window and
    // from the window's bottom.
    static constexpr int32_t kMinSplitFromTop = 148;
    static constexpr int32_t kMinSplitFromBottom = 110;

    // Opens file; throws (after the read's alert) when it cannot be read.
    explicit CSystemTestResultsWindow(const std::filesystem::path& file);
    // The results of progress's finished run, in progress's top-level window; a run
    // that updated a saved test is bound to that file again, unsaved.
    explicit CSystemTestResultsWindow(CSystemTestProgressWindow& progress);
    ~CSystemTestResultsWindow() override;

    // Brings the window of file to the front or opens one; false when it cannot be read.
    static bool OpenWindow(const std::filesystem::path& file);
    // Registers the interface file, the results opener of finished runs and the file
    // browser's opener 'FBTM' (a results file opens its window, New a set-up window).
    static void Register();
    // The defaults of new results windows.
    static void ReadDefaultPrefs(CSystemTestResultsWindowStateRec& state);
    void WriteDefaultPrefs();

    OSType GetKind() override { return vexil::kSystemTestResultsKind; }
    OSType GetFileType() override { return vexil::kSystemTestResultsFileType; }
    BCFString GetNibName() override { return BCFString("System Test"); }
    BCFString GetNibWindowName() override { return BCFString("Test Results"); }
    BCFString GetAutosaveName() override { return BCFString("SysTestResultsWnd"); }
    BCFString MakeUntitledTitle() override;
    Handle GetLastSavedAlias() override;
    // At least 636 by 320.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    // The number and date preferences' changes: the heading, the settings recap and the
    // report are made again in the new forms, as the list draws, the document unchanged.
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    void ReadFromFile(BFile& file) override;
    // The save-as sheet of the System Tests database: the run's name proposed, its
    // folder menu, and the results file saved last (else the System Tests folder).
    void RunSaveAsDialog(const BCFString* name, const std::filesystem::path* location) override;
    void WriteToFile(BFile& file) override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    // A click on the run's name opens its trading system (not for a batch of systems).
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                         bool repeat) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    OSStatus DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                               const Rect& cell) override;
    OSStatus DoWindowFrameworkEvent(BCarbonEvent event, uint32_t kind) override;
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    void DoChildSheetResult(int32_t result, OSType childKind) override;
    OSStatus AlertSheetOK() override;

    // ---- The list
    // Applies format (with its column bits): removed columns leave the sort keys,
    // added ones come at the end; refresh re-sorts and reloads.
    void ApplyFormat(const CSystemTestResultsFormatRec& format, bool refresh);
    void RefreshList();
    // The list's sort column and order become the primary key (forced: even when equal).
    void SortChanged(bool force);
    // The list's text for the clipboard: titles, rows and the totals row.
    BCFString GetCopyText() const;
    void CopyToClipboard();
    // Whether a click at point (window coordinates) falls on or below the totals row
    // or right of the last column, where clicks are consumed.
    bool IsConsumedClick(Point point) const;

    // ---- The report and the split
    void ShowReport();
    // The run's description under the title.
    void ShowHeading();
    // Steps the section pop-up back (left) or forward, past the separators.
    void StepReportSection(bool forward);
    int32_t GetReportSection() const;
    // Moves the split bar down by distance (up when negative), within its limits.
    void MoveSplitter(int32_t distance);
    int32_t GetSplitterPosition() const;

    // ---- Commands
    void ChartSelectedItem();
    void NewTest();
    void UpdateTest();

    const vexil::SystemTestResultsDocument& GetDocument() const { return mDoc; }
    const BBrowserSortKeys& GetSortKeys() const { return mSortKeys; }
    const CSystemTestResultsFormatRec& GetFormat() const { return mFormat; }
    CSystemTestResultsList& GetList() { return mList; }
    const BSplitterView& GetSplitter() const { return mSplitter; }
    vexil::FormulaDocumentToolbar& GetToolbar() { return mToolbar; }
    // The list's column indices (-1..22) in their shown order.
    std::vector<int32_t> GetShownColumns() const;

private:
    void InitWindow();
    void CollectWindowState();
    void RunUpdate();
    void ShowRunError(uint32_t code);
    void SetFirstColumn(bool setWidth);
    void AddResultsColumn(int32_t column);
    void LayoutPanes();
    // Moves the panes around the split bar by distance (the bar's view already moved).
    void MovePanes(int32_t distance);
    void SaveAsAnswered();

    vexil::SystemTestResultsDocument mDoc;
    BBrowserSortKeys mSortKeys{CSystemTestResultsWindowStateRec::kMaxSortKeys};
    CSystemTestResultsFormatRec mFormat;
    bool mHasFormat = false;
    CSystemTestResultsList mList;
    BPopupMenu mSectionPopup;
    BControl mRunName;          // 1000
    BSplitterView mSplitter;    // dragged up and down over control 1250
    vexil::FormulaDocumentToolbar mToolbar;
    std::unique_ptr<CSaveAsDialogDataRec> mSaveAsAnswer;
    std::optional<CSystemTestResultsFormatRec> mChosenFormat;
    uint32_t mRunError = 0;
    bool mHandedOver = false;   // a run's window: it keeps its place and takes this size
    QSize mHandOverSize;
    bool mLaidOut = false;
};
