#pragma once
// The small window of one HQ or DQ quote document: its banner and description, Import
// or Cancel, its place in the queue and, while it imports, the progress. When the job
// has completed the same window becomes the results window. Closing it leaves a
// queued job alone. Kinds 'HQDo' and 'DQDo'. Main thread only.

#include "foundation/BCFStringMut.h"
#include "foundation/TTimer.h"
#include "ui/BIconControl.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"

#include <cstdint>
#include <filesystem>

class QProgressBar;

inline constexpr OSType kHQDocumentWindowKind = FourCharCode("HQDo");
inline constexpr OSType kDQDocumentWindowKind = FourCharCode("DQDo");

class CHQDQDocumentWindow : public BWindowController
{
public:
    // An opened document; immediate (or the preference to skip this window's
    // preview) queues it at once.
    CHQDQDocumentWindow(const std::filesystem::path& file, bool immediate);
    // The window of a queued document job (the queue window).
    explicit CHQDQDocumentWindow(int32_t jobID);
    ~CHQDQDocumentWindow() override;

    // The open HQ/DQ document window of the job, else nullptr.
    static CHQDQDocumentWindow* FindForJob(int32_t jobID);

    OSType GetKind() override { return mKind; }
    BCFString GetNibName() override { return BCFString("HQDQ Doc"); }
    BCFString GetNibWindowName() override { return BCFString("DQ Doc"); }
    BCFString GetAutosaveName() override { return BCFString("HQDQDocumentWindow"); }
    BCFString GetTitle() override { return mFileName; }
    // Fixed at 539 by 152.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    // 'StIm' imports (or releases) the document, 'CnIm' cancels its job.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;

    void StartImport();
    // Every 0.1 s: follows the job (see the class comment).
    void PollJob(TTimer<CHQDQDocumentWindow>& timer);

    int32_t GetJobID() const { return mJobID; }
    int32_t GetDocState() const { return mDocState; }
    BCFString GetStatusText() const { return mStatus.GetText(); }
    BCFString GetHintText() const { return mHint.GetText(); }
    BCFString GetDescription() const { return mDescription.GetText(); }
    bool IsImportShown() const;

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    void Create();
    void StartTimer();
    void ShowButtons(bool importMode, bool statusMode);
    void UpdateDocState();
    void WriteQueuedStatus();
    void UpdateProgress();

    BControl mImport;              // 4000
    BControl mCancel;              // 4001
    BIconControl mBanner;          // 1050
    BStaticText mDescription;      // 1100
    BStaticText mStatus;           // 1200
    BStaticText mHint;             // 1201
    BStaticText mProgressLabel;    // 1300
    BStaticText mProgressLine;     // 1301
    QProgressBar* mProgressBar = nullptr;   // 10000, owned by the window

    OSType mKind = kDQDocumentWindowKind;
    std::filesystem::path mSource;
    BCFString mFileName{""};
    int32_t mDocState = 0;
    int32_t mJobID = 0;
    int32_t mLastIndex = -1;
    int32_t mLastCount = -1;
    BCFStringMut mProgressTemplate;
    TTimer<CHQDQDocumentWindow> mTimer;
};
