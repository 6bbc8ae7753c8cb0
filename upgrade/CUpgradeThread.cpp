/*
 * Runs the upgrade of an old installation on a task of its own, steered by run, cancel and quit
 * messages on the command queue. StartUpgrade stores a request and posts run; Run takes it, and
 * Upgrade counts the files, walks the steps and has the report made. UpgradeOneFile frames a
 * single conversion and feeds the counters. A cancel or quit surfaces as an exception in
 * CheckForCommand and must get through each handler on the way up to Upgrade. Texts, progress,
 * report and the pending request are shared under mLock, state and stage are atomics, and the
 * counters are written without a lock during a run.
 */
#include "upgrade/CUpgradeThread.h"

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/BMPQueue.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FolderWalk.h"
#include "foundation/MPDuration.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CTickerNotesDB.h"
#include "upgrade/ClassicFolders.h"
#include "upgrade/UpgradeChartSteps.h"
#include "upgrade/UpgradeDatabaseSteps.h"
#include "upgrade/UpgradeFormulaSteps.h"
#include "upgrade/UpgradePortfolioSteps.h"

#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

using FolderFn = fs::path (*)(const fs::path&);
using ConvertFn = int32_t (*)(const fs::path&, CUpgradeThread&);

// One row per category: the function that finds its old folder, the type code its files carry and
// the converter for one file. CountCategories uses the first three fields even where convert is
// null; the three such rows (holidays, text import formats, preferences) are served by direct
// calls in RunSteps.
struct Category
{
    uint32_t bit;
    FolderFn folder;
    OSType type;
    ConvertFn convert;   // null: not converted by this build
};

// In counting order (ascending bits).
const Category kCategories[] = {
    {vexil::kUpgradeQuoteFiles, vexil::GetClassicQuoteFilesFolder, vexil::kClassicQuoteFileType, UpgradeQuoteFile},
    {vexil::kUpgradeSavedCharts, vexil::GetClassicSavedChartsFolder, vexil::kClassicChartType, UpgradeSavedChart},
    {vexil::kUpgradeChartTemplates, vexil::GetClassicTemplatesFolder, vexil::kClassicChartType, UpgradeChartTemplate},
    {vexil::kUpgradeChartSuites, vexil::GetClassicSavedChartsFolder, vexil::kClassicSuiteType, UpgradeChartSuite},
    {vexil::kUpgradePortfolios, vexil::GetClassicPortfoliosFolder, vexil::kClassicPortfolioType, UpgradePortfolio},
    {vexil::kUpgradePortfolioViews, vexil::GetClassicViewsFolder, vexil::kClassicPortfolioType, UpgradePortfolioView},
    {vexil::kUpgradeHolidays, vexil::GetClassicPrefsFolder, vexil::kClassicHolidaysType, nullptr},
    {vexil::kUpgradeSymbolMappings, vexil::GetClassicSymbolMappingsFolder, vexil::kClassicMappingType,
     UpgradeSymbolMappingFile},
    {vexil::kUpgradeTextImportFormats, vexil::GetClassicPrefsFolder, vexil::kClassicPrefsType, nullptr},
    {vexil::kUpgradePreferences, vexil::GetClassicPrefsFolder, vexil::kClassicPrefsType, nullptr},
    {vexil::kUpgradeCustomIndicators, vexil::GetClassicCustomIndicatorsFolder, vexil::kClassicCustomIndicatorType,
     UpgradeCustomIndicator},
    {vexil::kUpgradeTradingSystems, vexil::GetClassicTradingSystemsFolder, vexil::kClassicTradingSystemType,
     UpgradeTradingSystem},
    {vexil::kUpgradeDatabaseScans, vexil::GetClassicDatabaseScansFolder, vexil::kClassicScanType, UpgradeDatabaseScan},
};

// An unknown bit falls back to the first row, the quote files, so a new category needs its row in
// the table before RunSteps may name it.
const Category& CategoryOf(uint32_t bit)
{
    for (const Category& c : kCategories)
        if (c.bit == bit)
            return c;
    return kCategories[0];
}

// These two codes are not failures but requests to unwind the whole run, so handlers test for them
// before they count or swallow an exception.
bool IsSignalCode(int32_t code)
{
    return code == vexil::kUpgradeCancelSignal || code == vexil::kUpgradeQuitSignal;
}

// One step of the walk: its failure ends that step only; cancel and quit pass.
template <typename Fn>
void Guarded(Fn step)
{
    try
    {
        step();
    }
    catch (const BException& e)
    {
        // Swallowing a signal here would let RunSteps go on with its next step after the user had
        // cancelled.
        if (IsSignalCode(e.GetCode()))
            throw;
    }
    catch (...)
    {
    }
}

std::string Localized(const char* english)
{
    return LocalizedString(vexil::kUpgradingTable, english).ToUTF8();
}

void Paragraph(std::string& report, const std::string& text)
{
    report += text;
    report += "\r\r";
}

} // namespace

// The reply queue is taken in the initialiser list, so it exists before Launch can start Run on
// the other thread.
CUpgradeThread::CUpgradeThread() : mReplyQueue(CQuotesDBProcessor::NewReplyQueue())
{
    Launch(10000);
}

CUpgradeThread::~CUpgradeThread()
{
    // The task must have ended before its reply queue is returned, because conversions reach that
    // queue through GetReplyQueue. Waiting here also keeps the members alive for as long as Run
    // uses them.
    StopAndWait();
    CQuotesDBProcessor::DisposeReplyQueue(mReplyQueue);
}

// The request is stored before the message is posted, so the task finds it on waking. There is a
// single slot: a second call made before the task has taken the first request replaces it, and the
// run message left over then starts nothing.
void CUpgradeThread::StartUpgrade(const CUpgradeRequestRec& request)
{
    {
        std::lock_guard lock(mLock);
        mPendingRequest = request;
    }
    GetCommandQueue().Notify(vexil::kTaskRunCommand);
}

void CUpgradeThread::Quit()
{
    GetCommandQueue().Notify(vexil::kTaskQuitCommand);
}

void CUpgradeThread::Cancel()
{
    GetCommandQueue().Notify(vexil::kTaskCancelCommand);
}

void CUpgradeThread::RequestQuit()
{
    Quit();
}

BCFString CUpgradeThread::GetStatusText()
{
    std::lock_guard lock(mLock);
    return mStatusText;
}

BPrice CUpgradeThread::GetProgress()
{
    std::lock_guard lock(mLock);
    return mProgress;
}

BCFString CUpgradeThread::GetReport()
{
    std::lock_guard lock(mLock);
    return mReport;
}

void CUpgradeThread::SetStatusText(const BCFString& text)
{
    std::lock_guard lock(mLock);
    mStatusText = text;
}

void CUpgradeThread::SetProgress(BPrice fraction)
{
    std::lock_guard lock(mLock);
    mProgress = fraction;
}

void CUpgradeThread::SetPreferenceChanges(const vexil::UpgradePreferenceChanges& changes)
{
    std::lock_guard lock(mLock);
    mPreferenceChanges = changes;
}

// The task reads mFileObserver without taking mLock, so changing it during a run would be a data
// race.
void CUpgradeThread::SetFileObserver(std::function<void(const fs::path& file)> observer)
{
    mFileObserver = std::move(observer);
}

// Swapping with an empty optional takes the changes and clears the member in one locked step, so a
// second call applies nothing. The changes are applied after the lock is released, which keeps the
// polling getters and the task from waiting on it.
void CUpgradeThread::ApplyPreferenceChanges()
{
    std::optional<vexil::UpgradePreferenceChanges> changes;
    {
        std::lock_guard lock(mLock);
        changes.swap(mPreferenceChanges);
    }
    if (changes)
        ApplyUpgradePreferenceChanges(*changes);
}

// Takes at most one message per call. Cancel and quit leave by exception so that they can end a
// conversion from any depth of calls.
int32_t CUpgradeThread::CheckForCommand()
{
    intptr_t code = 0;
    if (GetCommandQueue().Poll(&code) != 0)
        return vexil::kMPTimeoutErr;
    if (code == vexil::kTaskCancelCommand)
        BException::Throw(vexil::kUpgradeCancelSignal);
    if (code == vexil::kTaskQuitCommand)
        BException::Throw(vexil::kUpgradeQuitSignal);
    // A run asked for during a run is dropped, its request with it.
    if (code == vexil::kTaskRunCommand)
    {
        std::lock_guard lock(mLock);
        mPendingRequest.reset();
    }
    return int32_t(code);
}

// Waits between runs without using the processor. A cancel that arrives while no run is going is
// consumed here and has no effect. Returning ends the task, which happens on a quit while idle or
// when Upgrade answers false because quit arrived during a run.
int32_t CUpgradeThread::Run()
{
    for (;;)
    {
        intptr_t code = 0;
        if (GetCommandQueue().Wait(&code, nullptr, nullptr, vexil::kDurationForever) != 0)
            continue;
        if (code == vexil::kTaskQuitCommand)
            return 0;
        if (code != vexil::kTaskRunCommand)
            continue;
        std::optional<CUpgradeRequestRec> request;
        {
            std::lock_guard lock(mLock);
            request.swap(mPendingRequest);
        }
        if (request && !Upgrade(*request))
            return 0;
    }
}

// The command check comes first, so a file at which the run is cancelled is neither counted as
// begun nor shown to the observer.
void CUpgradeThread::BeginUpgradeFile(const fs::path& file)
{
    CheckForCommand();
    ++mFilesDone;
    // Files fill the first nine tenths of the progress, and MakeReport then moves it to 0.95. With
    // 5 of 20 files begun the fraction is 5 / 20 * 0.9 = 0.225.
    SetProgress(BPrice::FromDouble(double(mFilesDone) / double(mTotalFiles) * 0.9));
    SetStatusText(vexil::ClassicNameFromPath(file));
    if (mFileObserver)
        mFileObserver(file);
}

// After a skip or an error result is left alone, so UpgradeOneFile still returns 0 for that file
// and only cancel or quit produce a non-zero answer.
void CUpgradeThread::RecordUpgradeError(const BException& e, int32_t& result)
{
    const int32_t code = e.GetCode();
    if (code == vexil::kUpgradeTargetExists || code == vexil::kUpgradeTickerExists)
        ++mSkippedCount;
    else if (IsSignalCode(code))
        result = code;
    else
    {
        ++mErrorCount;
        mErrorMessages.push_back(GetErrorMessage(e));
    }
}

// Answers false only for quit, which tells Run to end the task; a cancelled or failed run answers
// true and the task waits for the next request.
bool CUpgradeThread::Upgrade(const CUpgradeRequestRec& request)
{
    mState.store(vexil::kUpgradeStateRunning, std::memory_order_release);
    mStage.store(0, std::memory_order_release);
    {
        // What the last run left is cleared under the lock because windows may be polling.
        // Preference changes that were not applied by now are dropped.
        std::lock_guard lock(mLock);
        mReport = BCFString("");
        mProgress = BPrice();
        mPreferenceChanges.reset();
    }
    mRequest = request;
    // Categories this build cannot convert yet are never chosen.
    mRequest.excludedCategories |= ~vexil::kUpgradeAvailableCategories;
    mTotalFiles = mFilesDone = mSkippedCount = mErrorCount = mUpgradedCount = 0;
    mErrorMessages.clear();
    mCustomIndicatorNames.clear();
    try
    {
        CheckForCommand();
        CountCategories();
        // BeginUpgradeFile divides by this total, so it has to be at least 1 even when nothing was
        // counted.
        if (mTotalFiles == 0)
            mTotalFiles = 1;
        CheckForCommand();
        // Set before the steps start, since conversions fetch the notes database through
        // GetNotesDB.
        mNotesDB = &CTickerNotesDB::GetTickerNotesDB();
        RunSteps();
        // Notes are written back only when quote files were chosen. A cancel or quit leaves
        // RunSteps by exception and does not reach this write.
        if ((mRequest.excludedCategories & vexil::kUpgradeQuoteFiles) == 0)
            mNotesDB->WriteTickerNotesDB();
        Finish(true, false);
        return true;
    }
    catch (const BException& e)
    {
        if (e.GetCode() == vexil::kUpgradeQuitSignal)
        {
            Finish(false, false);
            return false;
        }
        Finish(true, e.GetCode() == vexil::kUpgradeCancelSignal);
        return true;
    }
    catch (...)
    {
        Finish(true, false);
        return true;
    }
}

// A category whose folder cannot be found or counted adds nothing to the total, and the remaining
// categories are still counted.
void CUpgradeThread::CountCategories()
{
    for (const Category& c : kCategories)
    {
        if ((mRequest.excludedCategories & c.bit) != 0)
            continue;
        try
        {
            const fs::path folder = c.folder(mRequest.classicApplication);
            SetStatusText(vexil::ClassicNameFromPath(folder));
            mTotalFiles += vexil::CountClassicFiles(folder, c.type);
        }
        catch (...)
        {
        }
    }
}

// Each step is guarded by itself, so a failure in one category leaves the later ones to run, while
// a cancel or quit ends the sequence.
void CUpgradeThread::RunSteps()
{
    const auto category = [this](uint32_t bit) {
        if ((mRequest.excludedCategories & bit) != 0)
            return;
        const Category& c = CategoryOf(bit);
        if (c.convert == nullptr)
            return;
        mStage.store(int32_t(bit), std::memory_order_release);
        SetStatusText(BCFString(""));
        const fs::path folder = c.folder(mRequest.classicApplication);
        const int32_t result = vexil::ForEachClassicFile(folder, c.type, [&](const fs::path& file) {
            return c.convert(file, *this);
        });
        // UpgradeOneFile hands a cancel or quit back as a number. Throwing it makes it an
        // exception again, which Guarded passes on to Upgrade; another code would end just this
        // category.
        if (result != 0)
            BException::Throw(result);
    };
    // Steps called directly, like this one, receive the request itself, because the exclusion test
    // in the category lambda does not cover them.
    Guarded([&] { UpgradeHolidays(*this, mRequest); });
    Guarded([&] { category(vexil::kUpgradeSymbolMappings); });
    Guarded([&] { category(vexil::kUpgradeQuoteFiles); });
    Guarded([&] { category(vexil::kUpgradeSavedCharts); });
    Guarded([&] { category(vexil::kUpgradeChartTemplates); });
    Guarded([&] { category(vexil::kUpgradeChartSuites); });
    Guarded([&] { category(vexil::kUpgradePortfolios); });
    Guarded([&] { category(vexil::kUpgradePortfolioViews); });
    Guarded([&] { category(vexil::kUpgradeCustomIndicators); });
    // Whatever was chosen: the scans must not take a custom indicator's name.
    Guarded([&] { CollectCustomIndicatorNames(*this); });
    Guarded([&] { category(vexil::kUpgradeDatabaseScans); });
    Guarded([&] { category(vexil::kUpgradeTradingSystems); });
    Guarded([&] { UpgradeTextImportFormats(*this, mRequest); });
    Guarded([&] { UpgradePreferences(*this, mRequest); });
}

// The finished state is stored last and with release order. A window that reads it through
// GetState, which acquires, therefore also sees the final counters, although these are read
// without a lock.
void CUpgradeThread::Finish(bool withReport, bool cancelled)
{
    if (withReport)
        MakeReport(cancelled);
    mStage.store(vexil::kUpgradeStageDone, std::memory_order_release);
    mState.store(vexil::kUpgradeStateFinished, std::memory_order_release);
}

void CUpgradeThread::MakeReport(bool cancelled)
{
    mStage.store(vexil::kUpgradeStageReport, std::memory_order_release);
    SetStatusText(BCFString(""));
    SetProgress(BPrice::FromDouble(0.95));
    std::string report;
    int32_t notDone = 0;
    if (cancelled)
    {
        Paragraph(report, Localized("The upgrading process was partially completed.  A user-cancel was detected."));
        // Files the cancelled run never settled: with 10 counted, 4 upgraded, 2 skipped and 1
        // failed, 10 - (2 + 4 + 1) leaves 3.
        notDone = mTotalFiles - (mSkippedCount + mUpgradedCount + mErrorCount);
    }
    else
        Paragraph(report, Localized("The upgrading process is complete."));
    // Joins number, phrase and ending into one sentence; with the English texts, n = 1 gives "1
    // file was successfully upgraded."
    const auto counted = [&](int32_t n, const char* rest) {
        report += std::to_string(n) + " " + FileCountPhrase(n).ToUTF8() + " ";
        Paragraph(report, Localized(rest));
    };
    if (mUpgradedCount != 0)
        counted(mUpgradedCount, "successfully upgraded.");
    else
        Paragraph(report, Localized("No files were upgraded."));
    if (mSkippedCount > 0)
    {
        // Here the words after the verb change with the number too, so both sentences are
        // localised whole instead of going through FileCountPhrase.
        report += std::to_string(mSkippedCount) + " ";
        Paragraph(report, Localized(mSkippedCount == 1
                                        ? "file was skipped because it already exists in your Vexil database."
                                        : "files were skipped because they already exist in your Vexil database."));
    }
    if (notDone > 0)
        counted(notDone, "skipped because the user cancelled prior to completion.");
    if (mErrorCount > 0)
    {
        counted(mErrorCount, "skipped because of an error during the upgrade attempt:");
        // There can be fewer messages than errors, because CountError counts a failure without
        // adding a message.
        for (const BCFString& message : mErrorMessages)
            Paragraph(report, message.ToUTF8());
    }
    else if (notDone == 0)
        Paragraph(report, Localized("No errors were encountered."));
    // The lock is taken only now: SetStatusText and SetProgress lock the same non-recursive mutex,
    // so holding it from the start would deadlock. A poller sees either the empty text or the
    // whole report.
    std::lock_guard lock(mLock);
    mReport = BCFString::FromUTF8(report);
}

int32_t UpgradeOneFile(const fs::path& file, CUpgradeThread& task, const std::function<bool()>& convert)
{
    int32_t result = 0;
    try
    {
        // Stands inside the try because its command check throws on cancel and quit, which have to
        // leave as the return value and not as an exception through the folder walk.
        task.BeginUpgradeFile(file);
        if (convert())
            task.CountUpgraded();
    }
    catch (const BException& e)
    {
        task.RecordUpgradeError(e, result);
    }
    catch (...)
    {
        task.CountError();
    }
    return result;
}

BFile MakeUpgradeTarget(CUpgradeThread& task, ClassicFolderFn oldFolder, const fs::path& newRoot,
                        const fs::path& file, const BCFString& name, OSType type)
{
    // The folder is made before the target is looked up, so a document that is then skipped may
    // still leave its folder behind.
    const fs::path folder = MakeDestinationFolder(oldFolder(task.GetRequest().classicApplication), newRoot, file);
    BFile target(folder, name, vexil::kApplicationCreator, type);
    if (target.Exists() && task.GetRequest().overwrite == 0)
        BException::Throw(vexil::kUpgradeTargetExists);
    return target;
}

BCFString FileCountPhrase(int32_t n)
{
    return LocalizedString(vexil::kUpgradingTable, n == 1 ? "file was" : "files were");
}

// For an old root /old/Charts, the file /old/Charts/Tech/a goes to the subfolder Tech of newRoot.
// A file lying directly in the old root has the relative path "." and goes to newRoot itself.
fs::path MakeDestinationFolder(const fs::path& oldRoot, const fs::path& newRoot, const fs::path& file)
{
    if (!IsFolderRef(oldRoot) || !IsFolderRef(newRoot))
        BException::Throw(vexil::kClassicWrongKind);
    // This comparison works on the path text alone and resolves no links. An empty result means
    // that no relative path exists, and a leading ".." that the file lies outside oldRoot.
    const fs::path relative = file.parent_path().lexically_relative(oldRoot);
    if (relative.empty() || *relative.begin() == "..")
        BException::Throw(vexil::kDirNFErr);
    fs::path folder = newRoot;
    for (const fs::path& part : relative)
    {
        if (part == ".")
            continue;
        // Each name is checked before its folder is made, so a refused name creates nothing,
        // though folders made for earlier parts remain.
        const BCFString name = vexil::NameFromPath(part);
        if (!vexil::IsSafeComponent(name))
            BException::Throw(vexil::kBdNamErr);
        folder = MakeSubfolderRef(folder, name, true);
        // A link planted in the new tree must not carry the copy elsewhere.
        if (!vexil::IsPathInside(folder, newRoot, false))
            BException::Throw(vexil::kBdNamErr);
    }
    return folder;
}
