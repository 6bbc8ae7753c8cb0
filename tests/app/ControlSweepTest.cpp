// Every enabled control answers: for each window, sheet and dialog of the catalogue,
// every enabled push button, bevel button and toolbar item, and every enabled item
// of its menu bar, of the menus its controls pop up, of its pop-up menus and of its
// contextual menus is used once, on the window opened afresh in the test's own data
// folder, and must reach a handler that takes it or open a window, sheet, menu or
// alert. A modal dialog that opens is cancelled and counts as opened. Commands that
// talk to the quote service talk to a local stand-in, and each must run one session
// with it to its end. No menu text shows a placeholder or a literal mnemonic mark.
#include "app/ApplicationParts.h"
#include "download/CDialData.h"
#include "download/ui/CDialDataWindow.h"
#include "foundation/SecretStore.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/SenderSweep.h"
#include "tests/app/WindowCatalogue.h"
#include "tests/download/DialDataLocalService.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "ui/NavDialogScript.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

// Items that would end the application or the fixture, each with the reason.
const std::map<OSType, const char*> kNotUsed = {
    {FourCharCode("quit"), "ends the application"},
    {FourCharCode("FBDl"), "deletes the database item the fixture stands on"},
};

// Commands that start a session with the quote service.
const std::set<OSType> kNetworkCommands = {kStartDownloadCommand};

// A placeholder left in, or a mnemonic mark shown literally ("Icon _Text").
bool HasLeftover(const QString& text)
{
    static const QRegularExpression mark(QStringLiteral("(^|\\s)_\\w"));
    return text.contains(QStringLiteral("___")) || mark.match(text).hasMatch();
}

class ControlSweepTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
    }

    void TearDown() override
    {
        CloseEveryCatalogueWindow(*mApp);
        if (mService != nullptr)
        {
            CDialData::StopDialData();
            mService.reset();
            SetSecretStore(nullptr);
        }
        AppTest::TearDown();
    }

    // Points the download task at a local stand-in for the quote service, with a
    // security in the data folder for a session to ask for.
    void StartLocalQuoteService()
    {
        if (mService != nullptr)
            return;
        SetSecretStore(&mSecrets);
        mService = StartLocalService({});
        // The task reads where the service is when it starts.
        RunApplicationHook(hook::kStopDownloadTask);
        RunApplicationHook(hook::kStartDownloadTask);
        UseLocalServiceAccount(CDialData::GetDialData());
        KnownPortfolioTicker("CATN");
        TakeSteps();
    }

    struct SessionMark
    {
        int conversations = 0;
        size_t lines = 0;
        int64_t report = 0;
    };
    SessionMark MarkSessions()
    {
        SessionMark mark;
        mark.conversations = mService == nullptr ? 0 : mService->Conversations();
        mark.lines = mService == nullptr ? 0 : mService->Lines().size();
        BCFString report;
        CDialData::GetDialData().GetLastReport(report, mark.report);
        return mark;
    }

    // What is wrong with the session a network command's sender started: it must talk
    // to the stand-in once and end, and the window must show its end. Empty when right.
    std::string CheckOneSession(const SessionMark& before, const QPointer<QWidget>& window)
    {
        CDialData& task = CDialData::GetDialData();
        const bool ended = QTest::qWaitFor(
            [&] {
                BCFString report;
                int64_t stamp = 0;
                task.GetLastReport(report, stamp);
                return stamp != before.report && task.GetSessionState() == CDialData::kStateIdle;
            },
            20000);
        if (!ended)
            return "the session did not end";
        if (const int talks = mService->Conversations() - before.conversations; talks != 1)
            return "the session talked to the quote service " + std::to_string(talks) + " times";
        // Logged in, it asked for the data folder's security.
        const std::vector<std::string> lines = mService->Lines();
        if (std::none_of(lines.begin() + std::ptrdiff_t(before.lines), lines.end(),
                         [](const std::string& line) { return line.rfind("(CATN)", 0) == 0; }))
            return "the session asked the quote service for nothing";
        // The window turns into the results window once it sees the end.
        const bool shown = window != nullptr && QTest::qWaitFor([&] {
            BWindowController* controller = BWindowController::FindWindowController(window);
            return controller != nullptr && controller->GetKind() == kDialDataResultsKind;
        });
        return shown ? std::string() : "the window does not show the session's end";
    }

    void Sweep(const char* name)
    {
        const CatalogueEntry* entry = nullptr;
        for (const CatalogueEntry& candidate : GetWindowCatalogue())
            if (std::strcmp(candidate.name, name) == 0)
                entry = &candidate;
        ASSERT_NE(entry, nullptr) << name;
        const auto started = std::chrono::steady_clock::now();
        SenderSweep sweep(mAlerts, [this] { return int(TakeSteps().size()); });
        // The sweep's watchdog cancels the dialogs a use opens, not the one the entry opens.
        sweep.PopUps().PauseWatchdog();
        const auto watched = [&sweep](const std::function<void()>& act) {
            sweep.PopUps().ResumeWatchdog();
            act();
            sweep.PopUps().PauseWatchdog();
        };
        std::vector<Sender> senders;
        ASSERT_TRUE(VisitCatalogueEntry(*mApp, *entry, [&](QWidget& shown) {
            watched([&] { senders = sweep.ListSenders(shown); });
        }));
        if (std::any_of(senders.begin(), senders.end(),
                        [](const Sender& sender) { return kNetworkCommands.count(sender.command) != 0; }))
            StartLocalQuoteService();
        int used = 0;
        std::vector<std::string> dead;
        for (const Sender& sender : senders)
        {
            for (const QString& text : sender.path)
                EXPECT_FALSE(HasLeftover(text)) << sender.Describe();
            if (kNotUsed.count(sender.command) != 0)
                continue;
            const bool network = kNetworkCommands.count(sender.command) != 0;
            SenderUse use;
            std::string sessionFault;
            VisitCatalogueEntry(*mApp, *entry, [&](QWidget& shown) {
                watched([&] {
                    const SessionMark before = MarkSessions();
                    const QPointer<QWidget> window = &shown;
                    use = sweep.Use(shown, sender);
                    // Before the window goes: a session still running would turn the
                    // next fresh window into its progress window.
                    if (network && use.Taken(sender.command) == 1)
                        sessionFault = CheckOneSession(before, window);
                });
            });
            // A sender the listing found on a window it had changed meanwhile (a pane
            // shown by a toolbar item) may not stand on the fresh window.
            if (!use.used)
            {
                std::cout << name << ": not on a fresh window: " << sender.Describe() << std::endl;
                continue;
            }
            ++used;
            if (!use.Answered())
                dead.push_back(sender.Describe() + ": " + use.Describe());
            else if (sender.command != 0 && use.Taken(sender.command) > 1)
                dead.push_back(sender.Describe() + ": taken " + std::to_string(use.Taken(sender.command)) + " times");
            else if (network && use.Taken(sender.command) != 1)
                dead.push_back(sender.Describe() + ": not taken, " + use.Describe());
            else if (network && !sessionFault.empty())
                dead.push_back(sender.Describe() + ": " + sessionFault);
        }
        std::string list;
        for (const std::string& line : dead)
            list += "\n  " + line;
        EXPECT_TRUE(dead.empty()) << name << ": " << dead.size() << " of " << used << " controls answer nothing" << list;
        std::cout << name << ": " << used << " controls used in "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
                  << " ms" << std::endl;
    }

    // File dialogs and save questions show nothing and wait here.
    NavDialogScript mNavScript;
    MemorySecretStore mSecrets;
    std::unique_ptr<DialDataPeer> mService;
};

std::set<std::string>& SweptEntries()
{
    static std::set<std::string> entries;
    return entries;
}

bool NoteSwept(const char* entry)
{
    return SweptEntries().insert(entry).second;
}

// One suite per entry of the catalogue, so that they run side by side.
#define VEXIL_SWEEP(Suite, entry)                                                                                      \
    class Suite : public ControlSweepTest                                                                              \
    {                                                                                                                  \
    };                                                                                                                 \
    const bool Suite##Noted = NoteSwept(entry);                                                                        \
    TEST_F(Suite, EveryEnabledControlAnswers) { Sweep(entry); }

VEXIL_SWEEP(ChartSweepTest, "chart")
VEXIL_SWEEP(PortfolioSweepTest, "portfolio")
VEXIL_SWEEP(CustomIndicatorSweepTest, "custom-indicator")
VEXIL_SWEEP(ScanSweepTest, "scan")
VEXIL_SWEEP(TradingSystemSweepTest, "trading-system")
VEXIL_SWEEP(SystemTestSweepTest, "system-test")
VEXIL_SWEEP(SystemTestResultsSweepTest, "system-test-results")
VEXIL_SWEEP(ImportDocumentSweepTest, "import-document")
VEXIL_SWEEP(FileBrowserSweepTest, "file-browser")
VEXIL_SWEEP(ChartInspectorSweepTest, "chart-inspector")
VEXIL_SWEEP(VadovuRurozeSweepTest, "vadovururoze")
VEXIL_SWEEP(DownloadSweepTest, "download")
VEXIL_SWEEP(DownloadLogSweepTest, "download-log")
VEXIL_SWEEP(NotesSweepTest, "notes")
VEXIL_SWEEP(CreateQuoteFileSweepTest, "create-quote-file")
VEXIL_SWEEP(QuoteFileAuditSweepTest, "quote-file-audit")
VEXIL_SWEEP(QuoteEditorSweepTest, "quote-editor")
VEXIL_SWEEP(HolidaysSweepTest, "holidays")
VEXIL_SWEEP(MappingsSweepTest, "mappings")
VEXIL_SWEEP(ImportSettingsSweepTest, "import-settings")
VEXIL_SWEEP(ImportQueueSweepTest, "import-queue")
VEXIL_SWEEP(ImportLogSweepTest, "import-log")
VEXIL_SWEEP(FunctionLibrarySweepTest, "function-library")
VEXIL_SWEEP(BatchProcessesSweepTest, "batch-processes")
VEXIL_SWEEP(PreferencesSweepTest, "preferences")
VEXIL_SWEEP(WelcomeSweepTest, "welcome")
VEXIL_SWEEP(UpgradeSweepTest, "upgrade")
// Sheets, alerts and dialogs.
VEXIL_SWEEP(NewFolderSheetSweepTest, "file-browser.new-folder")
VEXIL_SWEEP(RenameSheetSweepTest, "file-browser.rename")
VEXIL_SWEEP(SaveAsSheetSweepTest, "custom-indicator.save-as")
VEXIL_SWEEP(PasswordSheetSweepTest, "custom-indicator.password")
VEXIL_SWEEP(SaveAsTemplateSheetSweepTest, "chart.save-as-template")
VEXIL_SWEEP(SaveSettingsSheetSweepTest, "chart.save-settings")
VEXIL_SWEEP(PageSetupSheetSweepTest, "chart.page-setup")
VEXIL_SWEEP(ScanTickersSheetSweepTest, "scan.choose-tickers")
VEXIL_SWEEP(BatchTickersSheetSweepTest, "batch-processes.choose-tickers")
VEXIL_SWEEP(ExportFieldsSheetSweepTest, "batch-processes.export-fields")
VEXIL_SWEEP(MarketDataSheetSweepTest, "vadovururoze.market-data")
VEXIL_SWEEP(QuoteSpecsSheetSweepTest, "quote-editor.specs")
VEXIL_SWEEP(SplitSheetSweepTest, "quote-editor.split")
VEXIL_SWEEP(AuditSettingsSheetSweepTest, "quote-file-audit.settings")
VEXIL_SWEEP(SkipLinesSheetSweepTest, "import-document.skip-lines")
VEXIL_SWEEP(AdjustFieldsSheetSweepTest, "import-document.adjust-fields")
VEXIL_SWEEP(AddColumnSheetSweepTest, "portfolio.add-column")
VEXIL_SWEEP(FormatSheetSweepTest, "portfolio.format")
VEXIL_SWEEP(TradeDataSheetSweepTest, "portfolio.trade-data")
VEXIL_SWEEP(AccountSheetSweepTest, "download.account")
VEXIL_SWEEP(SchedulesSheetSweepTest, "download.schedules")
VEXIL_SWEEP(ResultsFormatSheetSweepTest, "system-test-results.format")
VEXIL_SWEEP(RemoveQuotesAlertSweepTest, "quote-editor.remove-alert")
VEXIL_SWEEP(AboutBoxSweepTest, "about")

// Every entry of the catalogue has its sweep above.
TEST(ControlSweepCoverageTest, EveryEntryOfTheCatalogueIsSwept)
{
    for (const CatalogueEntry& entry : GetWindowCatalogue())
        EXPECT_EQ(SweptEntries().count(entry.name), 1u) << entry.name << " has no sweep";
}

} // namespace
} // namespace vexil::test
