#pragma once
// The upgrade task: one run counts the old files of every chosen category, walks
// the old folders category by category, hands each old file to its category's
// conversion, counts what was upgraded, skipped and failed, and composes a report.
// The old installation is only read. Windows poll state, stage, status text and
// progress; the report is stored before the state becomes finished.

#include "containers/BVectorSorted.h"
#include "foundation/BCFString.h"
#include "foundation/BMPTask.h"
#include "foundation/BPrice.h"
#include "upgrade/CUpgradeRequestRec.h"
#include "upgrade/UpgradePreferenceChanges.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class BException;
class BFile;
class BMPQueue;
class CTickerNotesDB;

namespace vexil {
// Run states.
inline constexpr int32_t kUpgradeStateIdle = 0;
inline constexpr int32_t kUpgradeStateRunning = 10;
inline constexpr int32_t kUpgradeStateFinished = 20;
// Stages besides the category bits (0 is the counting pass).
inline constexpr int32_t kUpgradeStageReport = 0x40000;
inline constexpr int32_t kUpgradeStageDone = 0x80000;
// Error codes of a run.
inline constexpr int32_t kUpgradeTargetExists = 5496736;   // counted as skipped
inline constexpr int32_t kUpgradeTickerExists = 2000100;   // the writer's create refusal, skipped
inline constexpr int32_t kUpgradeCancelSignal = 9294;
inline constexpr int32_t kUpgradeQuitSignal = 9295;
// The string table of the upgrade's texts.
inline constexpr const char* kUpgradingTable = "Upgrading";
} // namespace vexil

class CUpgradeThread : public BMPTask
{
public:
    // Takes a reply queue from the quote writer and launches the task, which waits.
    CUpgradeThread();
    // Stops a task still running (quit, then waits) and returns the reply queue.
    ~CUpgradeThread() override;

    // Main thread: keeps a copy of the request and posts run (2222).
    void StartUpgrade(const CUpgradeRequestRec& request);
    // Posts quit (1111): a run ends without a report, then the task ends.
    void Quit();
    // Posts cancel (1112): a run ends with the cancelled report.
    void Cancel();

    int32_t GetState() const { return mState.load(std::memory_order_acquire); }
    int32_t GetStage() const { return mStage.load(std::memory_order_acquire); }
    BCFString GetStatusText();
    BPrice GetProgress();
    // The report of the last run; complete once the state is finished.
    BCFString GetReport();
    // Main thread, after the run: the display and account preferences the run
    // chose, applied once (the preferences store is never written from the task).
    void ApplyPreferenceChanges();
    // Told, on the task, of each old file once its upgrade has begun (after the task
    // looked for a cancel or quit), before it is converted: a test holds a run at a
    // known file with it. Set while no run is going; an empty function removes it.
    void SetFileObserver(std::function<void(const std::filesystem::path& file)> observer);

    // Task side. Throws 9294 for cancel and 9295 for quit; any other message is
    // consumed and its code returned; kMPTimeoutErr when nothing is pending.
    int32_t CheckForCommand() override;
    int32_t Run() override;
    void RequestQuit() override;

    // The contract of the conversion steps (task only).
    const CUpgradeRequestRec& GetRequest() const { return mRequest; }
    void SetStage(int32_t stage) { mStage.store(stage, std::memory_order_release); }
    void SetStatusText(const BCFString& text);
    void SetProgress(BPrice fraction);
    // Checks the commands, counts the file started, moves progress and names it.
    void BeginUpgradeFile(const std::filesystem::path& file);
    // Skip codes count as skipped, cancel and quit go into result, anything else
    // is an error with its one-line message.
    void RecordUpgradeError(const BException& e, int32_t& result);
    void CountUpgraded() { ++mUpgradedCount; }
    void CountSkipped() { ++mSkippedCount; }
    // An error without a message (not a BException).
    void CountError() { ++mErrorCount; }
    BMPQueue* GetReplyQueue() const { return mReplyQueue; }
    CTickerNotesDB* GetNotesDB() const { return mNotesDB; }
    void SetPreferenceChanges(const vexil::UpgradePreferenceChanges& changes);
    // The current tree's custom indicator file names (sorted, case ignored),
    // gathered during the run after the custom indicators were converted.
    BVectorSorted<BCFString>& GetCustomIndicatorNames() { return mCustomIndicatorNames; }

    // Read after the run (the finished state orders them).
    int32_t GetTotalFiles() const { return mTotalFiles; }
    int32_t GetUpgradedCount() const { return mUpgradedCount; }
    int32_t GetSkippedCount() const { return mSkippedCount; }
    int32_t GetErrorCount() const { return mErrorCount; }

private:
    bool Upgrade(const CUpgradeRequestRec& request);
    void CountCategories();
    void RunSteps();
    void MakeReport(bool cancelled);
    void Finish(bool withReport, bool cancelled);

    std::atomic<int32_t> mState{vexil::kUpgradeStateIdle};
    std::atomic<int32_t> mStage{0};
    CUpgradeRequestRec mRequest;
    std::mutex mLock;   // guards the fields below
    BCFString mStatusText{""};
    BPrice mProgress;
    BCFString mReport{""};
    std::optional<CUpgradeRequestRec> mPendingRequest;
    std::optional<vexil::UpgradePreferenceChanges> mPreferenceChanges;

    std::vector<BCFString> mErrorMessages;
    int32_t mTotalFiles = 0;
    int32_t mFilesDone = 0;
    int32_t mSkippedCount = 0;
    int32_t mErrorCount = 0;
    int32_t mUpgradedCount = 0;
    BVectorSorted<BCFString> mCustomIndicatorNames;
    BMPQueue* mReplyQueue = nullptr;
    CTickerNotesDB* mNotesDB = nullptr;
    std::function<void(const std::filesystem::path&)> mFileObserver;
};

// The frame of a category callback: BeginUpgradeFile, then convert, which
// answers whether a document was upgraded (counted then); a failure is recorded, and cancel or quit come back as the result.
int32_t UpgradeOneFile(const std::filesystem::path& file, CUpgradeThread& task, const std::function<bool()>& convert);
// The target file of a converted document in the mirror, under newRoot, of the
// old file's folder below its category folder (oldFolder of the old
// application); throws the skip code when it exists and the run keeps current
// documents.
using ClassicFolderFn = std::filesystem::path (*)(const std::filesystem::path& application);
BFile MakeUpgradeTarget(CUpgradeThread& task, ClassicFolderFn oldFolder,
                        const std::filesystem::path& newRoot, const std::filesystem::path& file,
                        const BCFString& name, OSType type);
// The localised "file was" for 1, else "files were".
BCFString FileCountPhrase(int32_t n);
// The folder of newRoot that mirrors the old file's parent under oldRoot, made
// where missing: 98763 when a root is not a folder, -120 when the file does not
// lie under oldRoot; names that could leave newRoot are refused (-37).
std::filesystem::path MakeDestinationFolder(const std::filesystem::path& oldRoot,
                                            const std::filesystem::path& newRoot,
                                            const std::filesystem::path& file);
