/*
 * Looks after the session's files at both ends of a run. At start-up it clears old save
 * temporaries, begins the quotes session and shows read failures as alerts; at quit it saves the
 * preferences and reports a failure. The functions hold no state of their own but ask the
 * databases and the process context, so those must be ready first.
 */
#include "app/SessionFileChecks.h"

#include "app/CIndexCheckWindow.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/BUPrefs.h"
#include "foundation/ErrorTexts.h"
#include "foundation/LeftoverSaveFiles.h"
#include "foundation/ProcessContext.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CTickerChangesDB.h"
#include "quotes/CTickerMappingDB.h"
#include "quotes/CTickerNotesDB.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuotesDBRecovery.h"
#include "ui/BAlert.h"

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

namespace {

void ShowFileError(const BException& error)
{
    BAlert::StandardAlert(GetErrorTitle(error), GetErrorDetail(error));
}

// Runs action; a BException it throws is shown and goes no further.
template <class Action>
void ShowErrorOf(Action&& action)
{
    try
    {
        action();
    }
    catch (const BException& error)
    {
        ShowFileError(error);
    }
}

} // namespace

void vexil::IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void vexil::RemoveLeftoverTemporaries()
{
    // One moment, taken before both sweeps, serves as the age limit, so a temporary written while
    // they run is not older than it.
    const auto now = std::filesystem::file_time_type::clock::now();
    RemoveLeftoverSaveFiles(GetDataFolders().root, now);
    RemoveLeftoverPrefsFiles(ProcessContext::Current().GetPrefs().GetPath(), now);
}

std::unique_ptr<vexil::CIndexCheckWindow> vexil::BeginQuotesSessionWithCheck()
{
    // False means the last session ended cleanly, so there is no check to show.
    if (!BeginQuotesSession())
        return nullptr;
    return std::make_unique<CIndexCheckWindow>();
}

void vexil::ReportStartupFileProblems()
{
    // The rebuild has already succeeded here; the alert is still needed to tell the user where the
    // damaged copy was kept.
    if (const std::optional<std::filesystem::path> aside = CVadovuRurozeDB::GetVadovuRurozeDB().TakeSetAsideIndex())
        BAlert::StandardAlert(
            BCFString("The ticker index of the Vexil Quotes database was damaged. It has been rebuilt from the quote files."),
            BCFString::FromUTF8("The damaged index was kept as \"" + aside->filename().string() + "\" in the folder \"" +
                                aside->parent_path().string() + "\"."));
    const std::string prefs = ProcessContext::Current().GetPrefs().GetLoadProblem();
    if (!prefs.empty())
        BAlert::StandardAlert(BCFString::FromUTF8(prefs), BCFString());
    // The list holds its own copies of both failures, so each stays valid while its alert is
    // shown.
    for (const std::optional<BException>& failure :
         {CTickerNotesDB::GetTickerNotesDB().GetReadFailure(), CTickerChangesDB::GetTickerChangesDB().GetReadFailure()})
    {
        if (failure)
            ShowFileError(*failure);
    }
    // The returned databases are ignored; the calls matter for the BException they may throw. Each
    // has its own wrapper, so a holidays failure does not stop the mappings from being tried.
    ShowErrorOf([] { CHolidaysDB::GetHolidaysDB(); });
    ShowErrorOf([] { CTickerMappingDB::GetTickerMappingDB(); });
}

void vexil::ReportAndLogFailure(const BCFString& message, const BCFString& detail)
{
    BAlert::StandardAlert(message, detail);
    BCFStringMut line(message);
    // The log gets message and detail on one line; an empty detail is skipped so that no separator
    // trails the message.
    if (detail.IsNotEmpty())
        line.Append(BCFString(" "), &detail);
    LogMessage(line, true);
}

void vexil::ReportAndLogFailure(const BException& error)
{
    ReportAndLogFailure(GetErrorTitle(error), GetErrorDetail(error));
}

void vexil::SynchronizePreferencesAtQuit()
{
    if (BUPrefs::Synchronize())
        return;
    // Synchronize answers just yes or no, so the path and the reason come from the store.
    const PrefsStore& store = ProcessContext::Current().GetPrefs();
    ReportAndLogFailure(BCFString::FromUTF8("The preferences could not be saved to \"" + store.GetPath().string() + "\"."),
                      BCFString::FromUTF8(store.GetWriteProblem()));
}
