#pragma once
// The document window of one database scan ('VXLd'): the user picks a criterion
// (a custom indicator, a trading-system condition or a typed formula), the
// securities and the dates, runs the scan on the window's own engine, watches its
// progress, reads the counts, opens the hits as a portfolio, and saves it all. A
// timer polls the engine: every 0.2 s, and every 1/12 s while it runs. A finished
// scan keeps its settings inactive until its results are cleared. Main
// thread only.

#include "app/ui/CFormulaDocumentWindow.h"
#include "foundation/TTimer.h"
#include "indicators/DocumentPassword.h"
#include "scans/CDatabaseScanEngine.h"
#include "scans/CDatabaseScanSpecRec.h"
#include "scans/DatabaseScanDocument.h"
#include "ui/BEditText.h"

#include <filesystem>
#include <memory>

class CBatchTickerSelectionRec;

constexpr OSType kDatabaseScanWindowKind = FourCharCode("DBSc");

class CDatabaseScanWindow : public CFormulaDocumentWindow
{
public:
    // The alert of a scan that cannot run.
    static constexpr int32_t kValidationAlert = 16103;

    // A new untitled scan (document nullptr) or the scan of document; constructing
    // does not open the window (OpenWindow does). The engine's task starts here.
    explicit CDatabaseScanWindow(const std::filesystem::path* document);
    // Stops the engine and waits for its task.
    ~CDatabaseScanWindow() override;

    // Brings the window showing document to the front, or opens a new one on it
    // (nullptr: a new untitled scan); 1 done, 0 failed (an unreadable document opens
    // untitled after the alert).
    static int OpenWindow(const std::filesystem::path* document);
    // Reads the defaults of new scans from the preferences (each kept when absent).
    static void LoadPrefs();
    // Registers the interface file and the file browser's opener 'FBSM'.
    static void Register();

    OSType GetKind() override { return kDatabaseScanWindowKind; }
    OSType GetFileType() override { return vexil::kDatabaseScanFileType; }
    BCFString GetNibName() override { return BCFString("Database Scan"); }
    BCFString GetNibWindowName() override { return BCFString("Database Scan"); }
    BCFString GetAutosaveName() override { return BCFString("DatabaseScan"); }
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    // False, after an alert naming it, when the From or To field holds text that is
    // no date the scan can keep.
    bool TypedDatesRead();
    // TypedDatesRead: the save offered at close or quit is refused the same way.
    bool ContentReadsForSaving() override { return TypedDatesRead(); }
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    void DoChildSheetResult(int32_t result, OSType childKind) override;
    void ReadFromFile(BFile& file) override;
    void WriteToFile(BFile& file) override;

    // The first reason the scan cannot run, as its message; empty when it can.
    BCFString ValidateScan();
    void RunScan();
    void CancelScan();
    void ClearScanResults();
    void ShowHits();
    // The title of the hits' portfolio ("xx Hits").
    BCFString GetHitsTitle();
    // One look at the engine and the editor, as the timer runs it.
    void PollEngine();
    // The criterion and date-range menus' choices, as the pop-ups make them.
    void ChooseCriterion(int32_t criterion);
    void ChooseDateRange(int32_t kind);
    // A new ticker selection, as the selection sheet gives it.
    void TakeSelection(const CBatchTickerSelectionRec& selection);

    const CDatabaseScanSpecRec& GetScan() const { return mScan; }
    CDatabaseScanEngine& GetEngine() { return *mEngine; }

protected:
    uint8_t GetLockFlag() override { return 0; }
    vexil::DocumentPassword& GetPassword() override { return mNoPassword; }
    void SetLock(uint8_t) override {}
    BCFString GetKindText() override;
    std::filesystem::path GetDatabaseFolder() override;
    uint32_t GetDatabaseEvent() override { return FourCharCode("ScDB"); }
    std::unique_ptr<CFileBrowserPopupMenu> MakeLocationPopup() override;
    MenuRef MakeReplaceMenu() override { return nullptr; }
    BCFString GetDocumentName() override { return GetTitleText(); }
    void SetDocumentName(const BCFString&) override {}
    StHandle& LastSavedAlias() override;
    int32_t& UntitledCounter() override;

private:
    void Timer(TTimer<CDatabaseScanWindow>& timer);
    void CheckSyntax(bool selectError, bool checkReferences);
    void UpdateCriteriaControls();
    void TakeControlValues();
    void ShowDates(bool recompute);
    void ShowProgress();
    void ShowResultCounts();
    void UpdateResults();
    void EnableControls(bool active);
    void SelectTickers();
    void SaveWindowDefaults();
    void CopyEngineCounts();
    // The engine's ending the poll cannot follow: a failed run or a late finish.
    void RecoverFromEngine(int32_t engineStatus);

    CDatabaseScanSpecRec mScan;
    vexil::DatabaseScanWindowState mState;
    std::unique_ptr<CDatabaseScanEngine> mEngine;
    TTimer<CDatabaseScanWindow> mTimer;
    std::unique_ptr<CFileBrowserPopupMenu> mIndicatorPopup;
    std::unique_ptr<CFileBrowserPopupMenu> mSystemPopup;
    std::unique_ptr<CBatchTickerSelectionRec> mChosenSelection;
    // Kept for the window's life: their typing filters live with the wrappers.
    BEditText mBeginDate;
    BEditText mEndDate;
    vexil::DocumentPassword mNoPassword;
    bool mFromFile = false;
};
