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

namespace fs = std::filesystem;
using namespace vexil;

namespace {

using FolderFn = fs::path (*)(const fs::path&);
using ConvertFn = int32_t (*)(const fs::path&, CUpgradeThread&);

struct Category
{
    uint32_t bit;
    FolderFn folder;
    OSType type;
    ConvertFn convert;   // null: not converted by this build
};

// In counting order (ascending bits).
const Category kCategories[] = {
    {kUpgradeQuoteFiles, GetClassicQuoteFilesFolder, kClassicQuoteFileType, UpgradeQuoteFile},
    {kUpgradeSavedCharts, GetClassicSavedChartsFolder, kClassicChartType, UpgradeSavedChart},
    {kUpgradeChartTemplates, GetClassicTemplatesFolder, kClassicChartType, UpgradeChartTemplate},
    {kUpgradeChartSuites, GetClassicSavedChartsFolder, kClassicSuiteType, UpgradeChartSuite},
    {kUpgradePortfolios, GetClassicPortfoliosFolder, kClassicPortfolioType, UpgradePortfolio},
    {kUpgradePortfolioViews, GetClassicViewsFolder, kClassicPortfolioType, UpgradePortfolioView},
    {kUpgradeHolidays, GetClassicPrefsFolder, kClassicHolidaysType, nullptr},
    {kUpgradeSymbolMappings, GetClassicSymbolMappingsFolder, kClassicMappingType, UpgradeSymbolMappingFile},
    {kUpgradeTextImportFormats, GetClassicPrefsFolder, kClassicPrefsType, nullptr},
    {kUpgradePreferences, GetClassicPrefsFolder, kClassicPrefsType, nullptr},
    {kUpgradeCustomIndicators, GetClassicCustomIndicatorsFolder, kClassicCustomIndicatorType, UpgradeCustomIndicator},
    {kUpgradeTradingSystems, GetClassicTradingSystemsFolder, kClassicTradingSystemType, UpgradeTradingSystem},
    {kUpgradeDatabaseScans, GetClassicDatabaseScansFolder, kClassicScanType, UpgradeDatabaseScan},
};

const Category& CategoryOf(uint32_t bit)
{
    for (const Category& c : kCategories)
        if (c.bit == bit)
            return c;
    return kCategories[0];
}

bool IsSignalCode(int32_t code)
{
    return code == kUpgradeCancelSignal || code == kUpgradeQuitSignal;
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
        if (IsSignalCode(e.GetCode()))
            throw;
    }
    catch (...)
    {
    }
}

std::string Localized(const char* english)
{
    return LocalizedString(kUpgradingTable, english).ToUTF8();
}

void Paragraph(std::string& report, const std::string& text)
{
    report += text;
    report += "\r\r";
}

} // namespace

CUpgradeThread::CUpgradeThread() : mReplyQueue(CQuotesDBProcessor::NewReplyQueue())
{
    Launch(10000);
}

CUpgradeThread::~CUpgradeThread()
{
    StopAndWait();
    CQuotesDBProcessor::DisposeReplyQueue(mReplyQueue);
}

void CUpgradeThread::StartUpgrade(const CUpgradeRequestRec& request)
{
    {
        std::lock_guard lock(mLock);
        mPendingRequest = request;
    }
    GetCommandQueue().Notify(kTaskRunCommand);
}

void CUpgradeThread::Quit()
{
    GetCommandQueue().Notify(kTaskQuitCommand);
}

void CUpgradeThread::Cancel()
{
    GetCommandQueue().Notify(kTaskCancelCommand);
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

void CUpgradeThread::SetPreferenceChanges(const UpgradePreferenceChanges& changes)
{
    std::lock_guard lock(mLock);
    mPreferenceChanges = changes;
}

void CUpgradeThread::ApplyPreferenceChanges()
{
    std::optional<UpgradePreferenceChanges> changes;
    {
        std::lock_guard lock(mLock);
        changes.swap(mPreferenceChanges);
    }
    if (changes)
        ApplyUpgradePreferenceChanges(*changes);
}

int32_t CUpgradeThread::CheckForCommand()
{
    intptr_t code = 0;
    if (GetCommandQueue().Poll(&code) != 0)
        return kMPTimeoutErr;
    if (code == kTaskCancelCommand)
        BException::Throw(kUpgradeCancelSignal);
    if (code == kTaskQuitCommand)
        BException::Throw(kUpgradeQuitSignal);
    // A run asked for during a run is dropped, its request with it.
    if (code == kTaskRunCommand)
    {
        std::lock_guard lock(mLock);
        mPendingRequest.reset();
    }
    return int32_t(code);
}

int32_t CUpgradeThread::Run()
{
    for (;;)
    {
        intptr_t code = 0;
        if (GetCommandQueue().Wait(&code, nullptr, nullptr, kDurationForever) != 0)
            continue;
        if (code == kTaskQuitCommand)
            return 0;
        if (code != kTaskRunCommand)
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

void CUpgradeThread::BeginUpgradeFile(const fs::path& file)
{
    CheckForCommand();
    ++mFilesDone;
    SetProgress(BPrice::FromDouble(double(mFilesDone) / double(mTotalFiles) * 0.9));
    SetStatusText(ClassicNameFromPath(file));
}

void CUpgradeThread::RecordUpgradeError(const BException& e, int32_t& result)
{
    const int32_t code = e.GetCode();
    if (code == kUpgradeTargetExists || code == kUpgradeTickerExists)
        ++mSkippedCount;
    else if (IsSignalCode(code))
        result = code;
    else
    {
        ++mErrorCount;
        mErrorMessages.push_back(GetErrorMessage(e));
    }
}

bool CUpgradeThread::Upgrade(const CUpgradeRequestRec& request)
{
    mState.store(kUpgradeStateRunning, std::memory_order_release);
    mStage.store(0, std::memory_order_release);
    {
        std::lock_guard lock(mLock);
        mReport = BCFString("");
        mProgress = BPrice();
        mPreferenceChanges.reset();
    }
    mRequest = request;
    // Categories this build cannot convert yet are never chosen.
    mRequest.excludedCategories |= ~kUpgradeAvailableCategories;
    mTotalFiles = mFilesDone = mSkippedCount = mErrorCount = mUpgradedCount = 0;
    mErrorMessages.clear();
    mCustomIndicatorNames.clear();
    try
    {
        CheckForCommand();
        CountCategories();
        if (mTotalFiles == 0)
            mTotalFiles = 1;
        CheckForCommand();
        mNotesDB = &CTickerNotesDB::GetTickerNotesDB();
        RunSteps();
        if ((mRequest.excludedCategories & kUpgradeQuoteFiles) == 0)
            mNotesDB->WriteTickerNotesDB();
        Finish(true, false);
        return true;
    }
    catch (const BException& e)
    {
        if (e.GetCode() == kUpgradeQuitSignal)
        {
            Finish(false, false);
            return false;
        }
        Finish(true, e.GetCode() == kUpgradeCancelSignal);
        return true;
    }
    catch (...)
    {
        Finish(true, false);
        return true;
    }
}

void CUpgradeThread::CountCategories()
{
    for (const Category& c : kCategories)
    {
        if ((mRequest.excludedCategories & c.bit) != 0)
            continue;
        try
        {
            const fs::path folder = c.folder(mRequest.classicApplication);
            SetStatusText(ClassicNameFromPath(folder));
            mTotalFiles += CountClassicFiles(folder, c.type);
        }
        catch (...)
        {
        }
    }
}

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
        const int32_t result = ForEachClassicFile(folder, c.type, [&](const fs::path& file) {
            return c.convert(file, *this);
        });
        if (result != 0)
            BException::Throw(result);
    };
    Guarded([&] { UpgradeHolidays(*this, mRequest); });
    Guarded([&] { category(kUpgradeSymbolMappings); });
    Guarded([&] { category(kUpgradeQuoteFiles); });
    Guarded([&] { category(kUpgradeSavedCharts); });
    Guarded([&] { category(kUpgradeChartTemplates); });
    Guarded([&] { category(kUpgradeChartSuites); });
    Guarded([&] { category(kUpgradePortfolios); });
    Guarded([&] { category(kUpgradePortfolioViews); });
    Guarded([&] { category(kUpgradeCustomIndicators); });
    // Whatever was chosen: the scans must not take a custom indicator's name.
    Guarded([&] { CollectCustomIndicatorNames(*this); });
    Guarded([&] { category(kUpgradeDatabaseScans); });
    Guarded([&] { category(kUpgradeTradingSystems); });
    Guarded([&] { UpgradeTextImportFormats(*this, mRequest); });
    Guarded([&] { UpgradePreferences(*this, mRequest); });
}

void CUpgradeThread::Finish(bool withReport, bool cancelled)
{
    if (withReport)
        MakeReport(cancelled);
    mStage.store(kUpgradeStageDone, std::memory_order_release);
    mState.store(kUpgradeStateFinished, std::memory_order_release);
}

void CUpgradeThread::MakeReport(bool cancelled)
{
    mStage.store(kUpgradeStageReport, std::memory_order_release);
    SetStatusText(BCFString(""));
    SetProgress(BPrice::FromDouble(0.95));
    std::string report;
    int32_t notDone = 0;
    if (cancelled)
    {
        Paragraph(report, Localized("The upgrading process was partially completed.  A user-cancel was detected."));
        notDone = mTotalFiles - (mSkippedCount + mUpgradedCount + mErrorCount);
    }
    else
        Paragraph(report, Localized("The upgrading process is complete."));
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
        for (const BCFString& message : mErrorMessages)
            Paragraph(report, message.ToUTF8());
    }
    else if (notDone == 0)
        Paragraph(report, Localized("No errors were encountered."));
    std::lock_guard lock(mLock);
    mReport = BCFString::FromUTF8(report);
}

int32_t UpgradeOneFile(const fs::path& file, CUpgradeThread& task, const std::function<bool()>& convert)
{
    int32_t result = 0;
    try
    {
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
    const fs::path folder = MakeDestinationFolder(oldFolder(task.GetRequest().classicApplication), newRoot, file);
    BFile target(folder, name, kApplicationCreator, type);
    if (target.Exists() && task.GetRequest().overwrite == 0)
        BException::Throw(kUpgradeTargetExists);
    return target;
}

BCFString FileCountPhrase(int32_t n)
{
    return LocalizedString(kUpgradingTable, n == 1 ? "file was" : "files were");
}

fs::path MakeDestinationFolder(const fs::path& oldRoot, const fs::path& newRoot, const fs::path& file)
{
    if (!IsFolderRef(oldRoot) || !IsFolderRef(newRoot))
        BException::Throw(kClassicWrongKind);
    const fs::path relative = file.parent_path().lexically_relative(oldRoot);
    if (relative.empty() || *relative.begin() == "..")
        BException::Throw(kDirNFErr);
    fs::path folder = newRoot;
    for (const fs::path& part : relative)
    {
        if (part == ".")
            continue;
        const BCFString name = NameFromPath(part);
        if (!IsSafeComponent(name))
            BException::Throw(kBdNamErr);
        folder = MakeSubfolderRef(folder, name, true);
        // A link planted in the new tree must not carry the copy elsewhere.
        if (!IsPathInside(folder, newRoot, false))
            BException::Throw(kBdNamErr);
    }
    return folder;
}
