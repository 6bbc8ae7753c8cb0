#pragma once
// The batch processes window: the user picks a process (edit quote file specs,
// adjust, delete, export) and its settings, chooses the securities and begins; a
// progress panel then follows the engine's task, and an export ends in a save
// dialog. One window at most; it runs one process and then offers only Close.
// The settings live in the process-wide batch settings, not here; a panel's edits
// reach them when the panel is left or the run begins. Main thread only.

#include "foundation/TTimer.h"
#include "scans/CBatchProcessingEngine.h"
#include "scans/ui/CExportFieldsDialog.h"
#include "ui/BEditText.h"
#include "ui/BWindowController.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class BNavSvc;

constexpr OSType kBatchProcessesWindowKind = FourCharCode("BchP");

class CBatchProcessesWindow : public BWindowController
{
public:
    enum : int32_t
    {
        kStateSettings = 0,
        kStateRunning = 1,
        kStateFinished = 2,
        kStateCancelled = 99,
    };
    // Alert numbers: the confirmation before a change and a settings error.
    static constexpr int32_t kConfirmAlert = 9988;
    static constexpr int32_t kSettingsErrorAlert = 12345;

    // Opens the window; its engine's task starts at once.
    CBatchProcessesWindow();
    ~CBatchProcessesWindow() override;

    // The open window brought to the front, else a new one.
    static CBatchProcessesWindow* ShowBatchProcessesWindow();
    // The process-wide settings from and to the preferences.
    static void LoadPrefs();
    static void SavePrefs();
    // Registers the window's interface file.
    static void Register();

    OSType GetKind() override { return kBatchProcessesWindowKind; }
    BCFString GetNibName() override { return BCFString("Batch Processes"); }
    BCFString GetNibWindowName() override { return BCFString("Batch Processing"); }
    BCFString GetAutosaveName() override { return BCFString("BatchProc"); }
    void DefineWidgets() override;
    void SetWidgets() override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoNavServicesReply(void* navServices, uint32_t userAction) override;
    void DoChildSheetResult(int32_t result, OSType childKind) override;
    OSStatus AlertSheetOK() override;

    int32_t GetState() const { return mState; }
    int32_t GetShownPanel() const { return mShownPanel; }
    CBatchProcessingEngine& GetEngine() { return *mEngine; }
    // Writes the engine's export text to name in folder (replaced whole); nothing
    // for an empty text. A failure shows the error's alert.
    void WriteExportFile(const BCFString& name, const std::filesystem::path& folder);

private:
    void SwitchPanel();
    void FillPanel();
    void StorePanelValues();
    void UpdateCountText();
    void UpdateFieldsText();
    bool ValidateSettings();
    void BeginRun();
    void StartEngine();
    void UpdateProgress();
    void PollEngine(TTimer<CBatchProcessesWindow>& timer);
    void CancelOrClose();
    void ChooseTickers();
    void ChooseExportFields();
    void ShowPanelControls(int32_t first, int32_t last);
    // Gives the window the size of processType's panel, the buttons along its bottom.
    void ResizeForPanel(int32_t processType);
    void StopEngine();

    int32_t mShownPanel = 0;
    int32_t mState = kStateSettings;
    BNavSvc* mSaveDialog = nullptr;
    std::unique_ptr<CBatchProcessingEngine> mEngine;
    TTimer<CBatchProcessesWindow> mPollTimer;
    std::unique_ptr<CBatchTickerSelectionRec> mChosenSelection;
    std::optional<CExportFieldsDialog::Codes> mChosenFields;
    // The date and amount fields' wrappers, which filter what is typed while they live.
    std::vector<std::unique_ptr<BEditText>> mFields;
};
