/*
 * Runs the application's start-up, deferred start-up and quit against a test data home, and checks
 * them through the log of named steps, the recorded alerts, the preferences and the open windows.
 * Tests on the fixture create the application with MakeApp, drive it, and destroy it with
 * mApp.reset(), which runs the quit steps. TakeSteps empties the log, so an expectation covers
 * what happened since the previous call, and a call left out mixes two phases. Tests that go
 * through several cases recreate the environment's context or restore the files between them. The
 * last two tests need no application and check the compiled-in tickers and holidays.
 */
#include "app/CVexilVoskApp.h"

#include "app/DefaultHolidays.h"
#include "app/StarterTickers.h"
#include "foundation/BException.h"
#include "foundation/BUPrefs.h"
#include "foundation/ErrorTexts.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CVadovuRurozeDB.h"
#include "app/ApplicationParts.h"
#include "tests/app/AppTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/quotes/QuoteFileFixtures.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace vexil::test {

using Steps = std::vector<std::string>;

namespace {

// Compared as a whole, so a step added, dropped or moved in start-up has to be changed here too.
// The steps of DeferredStartup are checked separately.
const Steps kStartupSteps = {
    "PrepareFormulaTables", "LoadSecurityTypeNames", "GetStarterTickers", "LoadToolbarImages",
    "SetRespectFloaters", "GetDataFolders", "CreateQuotesDatabase", "RegisterPortfolioTickersReader",
    "BuildKeywordTable", "BuildSampleQuoteSeries", "LoadRespectFloaters", "LoadQuoteDisplayPrefs",
    "StartImportQueue", "ReadImportQueuePrefs", "ReadChartSettingsFile", "ReadVadovuRurozePrefs",
    "LoadChartWindowPrefs", "LoadChartWindowSizePrefs", "LoadDefaultTemplatePrefs", "ReadPortfolioViewPrefs",
    "LoadCustomIndicatorPrefs", "LoadScanPrefs", "ReadTradingSystemPrefs", "ReadSystemTestPrefs", "LoadBatchPrefs",
    "SetMenuTexts"};

// StartImportQueue stands in both lists, so the log must be emptied before quitting for the two
// phases to be told apart.
const Steps kQuitSteps = {"SaveDisplayPrefs", "SaveQuoteDisplayPrefs", "StartImportQueue", "WriteImportQueuePrefs",
                          "WriteChartSettingsFile", "StopDownloadTask", "StopImportQueue", "DeleteHolidaysDB",
                          "DeleteTickerMappingDB", "DeleteImportSettingsDB", "DisposeQuotesDatabase", "ReleaseIcons"};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

class ApplicationStartupTest : public test::AppTest
{
};

TEST_F(ApplicationStartupTest, FirstRunRunsEveryStepInOrderAndShowsTheWelcomeWindow)
{
    CVexilVoskApp& app = MakeApp();
    app.Startup();
    EXPECT_EQ(TakeSteps(), kStartupSteps);

    // Called directly, not left to the event loop, so its steps can be checked apart from those of
    // Startup.
    app.DeferredStartup();
    EXPECT_EQ(TakeSteps(), (Steps{"CreateInspector", "StartDownloadTask", "InstallDefaultHolidays", "ShowWelcomeWindow"}));
    EXPECT_NE(BWindowController::FindWindowControllerOfKind(FourCharCode("Welc")), nullptr);
    // Starts as false, so the check below passes only if a stored true was really loaded.
    bool saw = false;
    EXPECT_TRUE(BUPrefs::LoadBoolean(BCFString("ISawTheWelcomeWindow3"), saw));
    EXPECT_TRUE(saw);
    EXPECT_TRUE(CHolidaysDB::GetHolidaysDB().HasHolidayFile(BCFString("NYSE Holidays")));

    // Windows are closed and their deferred deletes run first, and the steps this logs are thrown
    // away. What remains after the reset is the quit alone.
    BWindowController::CloseAllWindows();
    test::FlushDeferredDeletes();
    TakeSteps();
    mApp.reset();
    EXPECT_EQ(TakeSteps(), kQuitSteps);
}

// A run killed before it could quit saved nothing about its windows: the next start
// with quotes present (no welcome window) still shows a window, the file browser.
TEST_F(ApplicationStartupTest, AfterARunThatNeverQuitTheFileBrowserOpens)
{
    test::ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found()) << "the build's app/resources folder is missing";
    RegisterApplicationParts();
    // With the key set and a quote present, the welcome window has no reason to appear, which
    // leaves the file browser as the window to expect.
    BUPrefs::SaveBoolean(BCFString("ISawTheWelcomeWindow3"), true);
    CVexilVoskApp& app = MakeApp();
    app.Startup();
    // Added after Startup, which is where the quotes database is created, and before
    // DeferredStartup, which decides on the windows.
    CVadovuRurozeRec record;
    record.InitFromTickerID(MakeTickerIDFromText(BCFString("IBM"), 1));
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    bool saved = false;
    // Confirms the starting point: a run that quit properly would have left this value, a killed
    // one did not.
    ASSERT_FALSE(BUPrefs::LoadBoolean(BCFString("ShowFileBrowserAtStartup"), saved));
    app.DeferredStartup();
    // Lets the event loop carry out what the deferred start-up posted before the window is looked
    // for.
    QCoreApplication::processEvents();
    BWindowController* browser = BWindowController::FindWindowControllerOfKind(FourCharCode("FilB"));
    ASSERT_NE(browser, nullptr) << "no window at all after start-up";
    EXPECT_TRUE(browser->GetWindowRef()->isVisible());
    // Kept as a picture to look at; nothing is compared with it.
    test::SaveWidgetPicture(browser->GetWindowRef(), Environment().ArtefactFile("startup-after-a-killed-run.png"));
}

// The welcome window returns while the database is empty, whatever the key says.
TEST_F(ApplicationStartupTest, WelcomeWindowFollowsKeyAndDatabase)
{
    struct Case
    {
        bool keyPresent;
        bool hasQuotes;
        bool welcome;
    };
    for (const Case& c : {Case{false, false, true}, Case{true, false, true}, Case{true, true, false}})
    {
        SCOPED_TRACE(testing::Message() << "key " << c.keyPresent << " quotes " << c.hasQuotes);
        // A new context needs the step observer and the interface files registered again, as SetUp
        // did for the first one.
        Environment().RecreateContext();
        SetApplicationHookObserver([this](const std::string& step) { mSteps.push_back(step); });
        RegisterFrameworkNibs();
        RegisterMainNib();
        // Stored as false, the opposite of what showing the window stores for a missing key, so
        // the check on saw below can tell a kept value from a new one.
        if (c.keyPresent)
            BUPrefs::SaveBoolean(BCFString("ISawTheWelcomeWindow3"), false);
        CVexilVoskApp& app = MakeApp();
        app.Startup();
        if (c.hasQuotes)
        {
            CVadovuRurozeRec record;
            record.InitFromTickerID(MakeTickerIDFromText(BCFString("IBM"), 1));
            CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
        }
        // Drops the steps of Startup, so the count below sees the deferred part alone.
        TakeSteps();
        app.DeferredStartup();
        EXPECT_EQ(BWindowController::FindWindowControllerOfKind(FourCharCode("Welc")) != nullptr, c.welcome);
        const Steps steps = TakeSteps();
        // The default holidays are installed together with the welcome window and not without it.
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "InstallDefaultHolidays"), c.welcome ? 1 : 0);
        // A present key is written back unchanged.
        bool saw = true;
        EXPECT_EQ(BUPrefs::LoadBoolean(BCFString("ISawTheWelcomeWindow3"), saw), c.keyPresent || c.welcome);
        // Without the key, showing the window stores true. With the key present, the stored false
        // is still there, even in the second case, where the empty database brings the window up
        // again.
        EXPECT_EQ(saw, !c.keyPresent);
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
        mApp.reset();
    }
}

TEST_F(ApplicationStartupTest, FailedStartupShowsItsTextStopsAndLeavesPreferencesAsTheyWere)
{
    struct Case
    {
        const char* failingStep;
        const char* message;
        const char* firstSkipped;
    };
    // The last column names a step that must be missing from the log. For GetDataFolders it is the
    // very next one; for CreateQuotesDatabase it stands two places further on in kStartupSteps.
    const Case cases[] = {
        {"GetDataFolders", "Failed to initialize the Vexil Data folder structure.", "CreateQuotesDatabase"},
        {"CreateQuotesDatabase", "Failed to initialize the Vexil Quotes database.", "BuildKeywordTable"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.failingStep);
        // Gives the preferences file some content and writes it to disk, so the comparison of
        // bytes at the end has something to protect.
        BUPrefs::SaveLong(BCFString("SomeUserSetting"), 7);
        ASSERT_TRUE(BUPrefs::Synchronize());
        Environment().RecreateContext();
        // Read before the application exists, so whatever a failed run or its quit writes would
        // show as a difference.
        const std::string before = ReadBytes(Environment().PreferencesFile());
        SetApplicationHookObserver([this](const std::string& step) { mSteps.push_back(step); });
        RegisterFrameworkNibs();
        RegisterMainNib();
        // Makes the named step throw, which puts the failure at a known place in the order.
        SetApplicationHook(c.failingStep, [] { BException::Throw(98763); });
        // The recorder keeps the alerts of earlier cases, so one new alert is checked as a
        // difference, not as a total of 1.
        const size_t alertsBefore = mAlerts.GetAlerts().size();

        CVexilVoskApp& app = MakeApp();
        // The exception still reaches the caller after the alert has been shown, and the
        // application remembers the failure for its quit.
        EXPECT_THROW(app.Startup(), BException);
        EXPECT_TRUE(app.StartupFailed());
        ASSERT_EQ(mAlerts.GetAlerts().size(), alertsBefore + 1);
        const AlertRequest& alert = mAlerts.GetAlerts().back();
        EXPECT_EQ(alert.message, BCFString(c.message));
        EXPECT_EQ(alert.informative, GetErrorMessage(BException(98763)));
        const Steps steps = TakeSteps();
        EXPECT_EQ(std::find(steps.begin(), steps.end(), c.firstSkipped), steps.end());
        // LoadBatchPrefs is the last but one start-up step, so its absence shows that start-up did
        // not go on past the failure.
        EXPECT_EQ(std::find(steps.begin(), steps.end(), "LoadBatchPrefs"), steps.end());

        mApp.reset();
        EXPECT_EQ(ReadBytes(Environment().PreferencesFile()), before);
        // Only the display group (read by the framework's start-up) is written back.
        const Steps quit = TakeSteps();
        // The size is asserted first because the next two lines index into the vector. In a normal
        // quit four steps that save settings or handle the import queue stand between these two;
        // after a failed start they are left out.
        ASSERT_GE(quit.size(), 2u);
        EXPECT_EQ(quit[0], "SaveDisplayPrefs");
        EXPECT_EQ(quit[1], "StopDownloadTask");
    }
}

// Whatever lies at the ticker index's place and does not read as an index (a
// count that does not fit, the zeros a lost block leaves, random bytes) is set
// aside byte for byte and rebuilt from the quote files with one alert, and the
// application starts; the next start is quiet. An index of a newer version still
// stops start-up and stays as it is.
TEST_F(ApplicationStartupTest, ADamagedTickerIndexIsRebuiltWithOneAlertAndStartUpGoesOn)
{
    namespace fs = std::filesystem;
    const fs::path quotes = Environment().DataHome() / "Vexil/Workspaces/Default/Quotes";
    const fs::path index = quotes / "VadovuRuroze";
    const fs::path aside = quotes / "VadovuRuroze (damaged)";
    // Creates the folders on the way and replaces a file that is already there, so it serves for
    // the quote files and for planting an index.
    const auto write = [](const fs::path& file, const std::vector<uint8_t>& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    };
    // Two quote files are what a rebuild has to work from: IBM of type 1 with one line, XYZ of
    // type 3 with two.
    write(quotes / "Stocks/I/IBM", test::QuoteFileBytes("IBM", 1, "", {{test::kJan3, test::kPrice12_5}}));
    write(quotes / "Indexes/X/XYZ",
          test::QuoteFileBytes("XYZ", 3, "", {{test::kJan3, test::kPrice12_5}, {test::kJan4, test::kPrice13_25}}));
    // Every ticker with its lines, as the index lists them.
    const auto expectListed = [] {
        BVector<CVadovuRurozeRec> listed;
        CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordsBySecType(listed, 0);
        // An ASSERT leaves just this lambda, not the test. It still keeps the lines below from
        // indexing into a list that is too short.
        ASSERT_EQ(listed.size(), 2);
        EXPECT_EQ(listed.items[0].tickerID, MakeTickerIDFromText(BCFString("IBM"), 1));
        EXPECT_EQ(listed.items[0].count, 1);
        EXPECT_EQ(listed.items[0].lastLine.date, test::kJan3);
        EXPECT_EQ(listed.items[1].tickerID, MakeTickerIDFromText(BCFString("XYZ"), 3));
        EXPECT_EQ(listed.items[1].count, 2);
        EXPECT_EQ(listed.items[1].firstLine.date, test::kJan3);
        EXPECT_EQ(listed.items[1].lastLine.date, test::kJan4);
    };
    // The index a start and a rebuild leave.
    MakeApp().Startup();
    // Shows that a rebuild finds both files while nothing is damaged, so a failure further down
    // points to the handling of damage.
    CVadovuRurozeDB::GetVadovuRurozeDB().Rebuild();
    expectListed();
    mApp.reset();
    // Measured on a sound index after the application is gone; the case of zeros uses the same
    // length.
    const size_t length = size_t(fs::file_size(index));

    // 'VXLa' 'VXLt' version 1, duplicates flag, count 0 over a byte size of one record.
    std::vector<uint8_t> miscounted;
    test::PutBE(miscounted, 0x56584C61, 4);
    test::PutBE(miscounted, 0x56584C74, 4);
    test::PutBE(miscounted, 1, 4);
    miscounted.push_back(0);
    test::PutBE(miscounted, 0, 4);
    test::PutBE(miscounted, 248, 4);
    miscounted.insert(miscounted.end(), 248, 0);
    std::vector<uint8_t> garbage(765);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(96);
    for (uint8_t& byte : garbage)
        byte = uint8_t(random());
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a count of 0 over a record", miscounted},
        {"zeros of the index's own length", std::vector<uint8_t>(length, 0)},
        {"765 random bytes", garbage},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Replaces the index while no application is running, as damage between two runs would.
        write(index, c.bytes);
        const size_t alertsBefore = mAlerts.GetAlerts().size();
        CVexilVoskApp& app = MakeApp();
        ASSERT_NO_THROW(app.Startup());
        EXPECT_FALSE(app.StartupFailed());
        // Exactly one new alert, although start-up goes through to the end.
        ASSERT_EQ(mAlerts.GetAlerts().size(), alertsBefore + 1);
        EXPECT_EQ(mAlerts.GetAlerts().back().message,
                  BCFString("The ticker index of the Vexil Quotes database was damaged. It has been rebuilt from the "
                            "quote files."));
        EXPECT_EQ(ReadBytes(aside), std::string(c.bytes.begin(), c.bytes.end()));
        expectListed();

        // This destroys the application that app refers to and creates another, so from here on
        // the test goes through mApp.
        QuitAndStartAgain();
        EXPECT_FALSE(mApp->StartupFailed());
        // Still one more than before the case: the second start added no alert, so the rebuilt
        // index was read as a good one.
        EXPECT_EQ(mAlerts.GetAlerts().size(), alertsBefore + 1);
        expectListed();
        EXPECT_EQ(ReadBytes(aside), std::string(c.bytes.begin(), c.bytes.end()));
        // A second copy set aside would mean that the rebuilt index had been taken for damaged
        // again.
        EXPECT_FALSE(fs::exists(quotes / "VadovuRuroze (damaged 2)"));
        mApp.reset();
        // Removed so the next case finds the name free; the check on a second copy and the one at
        // the end of the test depend on that.
        fs::remove(aside);
    }

    // An index of a newer version is not ours to replace: start-up stops.
    std::vector<uint8_t> newer = miscounted;
    // The version takes bytes 8 to 11, high byte first. Version 1 is 00 00 00 01; with these two
    // bytes it reads 00 00 03 22, and 3 * 256 + 34 = 802. The wrong count stays in place, so the
    // version has to be judged before the contents.
    newer[10] = 0x03;
    newer[11] = 0x22;   // version 802
    write(index, newer);
    const size_t alertsThen = mAlerts.GetAlerts().size();
    CVexilVoskApp& again = MakeApp();
    EXPECT_THROW(again.Startup(), BException);
    EXPECT_TRUE(again.StartupFailed());
    ASSERT_EQ(mAlerts.GetAlerts().size(), alertsThen + 1);
    EXPECT_EQ(mAlerts.GetAlerts().back().message, BCFString("Failed to initialize the Vexil Quotes database."));
    EXPECT_NE(mAlerts.GetAlerts().back().informative.ToUTF8().find("This file was created with a newer version of Vexil."),
              std::string::npos);
    // The file is unchanged and nothing was set aside, so the newer program can still open it.
    EXPECT_EQ(ReadBytes(index), std::string(newer.begin(), newer.end()));
    EXPECT_FALSE(fs::exists(aside));
    mApp.reset();
}

// A shown alert turns the event loop while it waits: the failed start's alert must
// have no window opening behind it, and a folder in the ticker index's place is
// named as what is wrong.
TEST_F(ApplicationStartupTest, AFailedStartOpensNoWindowBehindItsAlertAndNamesTheFolderInTheIndexPlace)
{
    class LoopingAlerts : public RecordingAlertSeam
    {
    public:
        int32_t RunAlert(const AlertRequest& request) override
        {
            // Handles waiting events first, so a window whose opening was already posted would be
            // visible by the time it is counted.
            QCoreApplication::processEvents();
            for (QWidget* window : QApplication::topLevelWidgets())
                shownBehind += window->isVisible() ? 1 : 0;
            return RecordingAlertSeam::RunAlert(request);
        }
        int shownBehind = 0;
    };
    namespace fs = std::filesystem;
    // A folder under the index's own name makes opening the index fail without a hook.
    fs::create_directories(Environment().DataHome() / "Vexil/Workspaces/Default/Quotes/VadovuRuroze");
    // Both windows are asked for, so they would open if the deferred start-up ran in spite of the
    // failure.
    BUPrefs::SaveBoolean(BCFString("ShowFileBrowserAtStartup"), true);
    BUPrefs::SaveBoolean(BCFString("ShowInspectorAtStartup"), true);
    LoopingAlerts alerts;
    SetAlertSeam(&alerts);
    CVexilVoskApp& app = MakeApp();
    EXPECT_THROW(app.Startup(), BException);
    // Gives anything posted during the failed start a last chance to run before the steps are
    // checked.
    QCoreApplication::processEvents();
    // Put back before the first ASSERT, since leaving the test early would otherwise leave the
    // seam pointing at a local object that is gone.
    SetAlertSeam(&mAlerts);
    ASSERT_EQ(alerts.GetAlerts().size(), 1u);
    EXPECT_EQ(alerts.shownBehind, 0);
    const Steps steps = TakeSteps();
    EXPECT_EQ(std::find(steps.begin(), steps.end(), "CreateInspector"), steps.end());
    EXPECT_EQ(alerts.GetAlerts()[0].message, BCFString("Failed to initialize the Vexil Quotes database."));
    const std::string detail = alerts.GetAlerts()[0].informative.ToUTF8();
    EXPECT_NE(detail.find("A folder is where the file should be."), std::string::npos) << detail;
    // The text must explain the folder in words and not fall back on a system error number.
    EXPECT_EQ(detail.find("OS Error"), std::string::npos) << detail;
}

TEST_F(ApplicationStartupTest, ClosingTheWelcomeWindowOpensTheBrowserOnlyBeforeItWasPlaced)
{
    // The case without a placement comes first, while the preferences do not yet hold the key that
    // the second case saves.
    for (const bool placed : {false, true})
    {
        SCOPED_TRACE(placed);
        CVexilVoskApp& app = MakeApp();
        app.Startup();
        if (placed)
            BUPrefs::SaveBoolean(BCFString("FileBrowserWindowInitPlacement"), true);
        app.SetUpgrading(true);
        BCarbonEvent::ProcessCommand(kCommandShowWelcome);   // refused while upgrading
        EXPECT_EQ(BWindowController::FindWindowControllerOfKind(FourCharCode("Welc")), nullptr);
        app.SetUpgrading(false);
        BCarbonEvent::ProcessCommand(kCommandShowWelcome);
        // Sent twice on purpose: the second command must not create another window.
        BCarbonEvent::ProcessCommand(kCommandShowWelcome);
        ASSERT_EQ(BWindowController::GetWindowControllersOfKind(FourCharCode("Welc")).size(), 1u);
        // Set while the window is open, so the check below proves that closing the window ends the
        // upgrading state.
        app.SetUpgrading(true);
        TakeSteps();
        BWindowController::DisposeWindow(
            BWindowController::FindWindowControllerOfKind(FourCharCode("Welc"))->GetWindowRef());
        test::FlushDeferredDeletes();
        // The opening of the browser and the inspector is posted, not done on the spot, so the
        // event loop has to turn before the steps are counted.
        QCoreApplication::processEvents();
        EXPECT_FALSE(app.IsUpgrading());
        const Steps steps = TakeSteps();
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "ShowFileBrowser"), placed ? 0 : 1);
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "ShowInspector"), placed ? 0 : 1);
        // The application goes before its context is replaced, and the registrations that SetUp
        // made are then repeated for the next case.
        mApp.reset();
        Environment().RecreateContext();
        SetApplicationHookObserver([this](const std::string& step) { mSteps.push_back(step); });
        RegisterFrameworkNibs();
        RegisterMainNib();
    }
}

TEST(StarterTickersTest, ThirtyTwoTickersWithSpxTheOnlyIndex)
{
    test::ScopedTestEnvironment environment;
    const BVectorSorted<CTickerID>& first = GetStarterTickers();
    ASSERT_EQ(first.size(), 32);
    // Type 3 marks an index. One such ticker in the list, together with SPX being found under type
    // 3, makes SPX that one.
    int32_t indexes = 0;
    for (const CTickerID& ticker : first.items)
        indexes += ticker.GetSecType() == 3 ? 1 : 0;
    EXPECT_EQ(indexes, 1);
    EXPECT_GE(first.FindItem(MakeTickerIDFromText(BCFString("SPX"), 3)), 0);
    // Compares addresses: a second call must return the same list, not build another, so callers
    // may keep the reference.
    EXPECT_EQ(&GetStarterTickers(), &first);
    EXPECT_EQ(GetStarterTickers().size(), 32);
}

// The compiled-in list follows the exchange's rules: weekend observance (but no
// New Year's Day moved into the old year), and holidays from the year they began.
TEST(DefaultHolidaysTest, InstalledListKeepsTheObservanceRules)
{
    // Comes first, so the holiday file is installed into the test's own data home.
    test::ScopedTestEnvironment environment;
    InstallDefaultHolidays();
    CHolidaysDB& database = CHolidaysDB::GetHolidaysDB();
    const BCFString name("NYSE Holidays");
    struct Case
    {
        int32_t year, month, day;
        bool holiday;
    };
    // Several rules are tested from both sides. 19 June 2021 was a Saturday, so 18 June would be a
    // holiday if Juneteenth already counted that year, and 20 January 1997 was a third Monday, a
    // year before that day began to count.
    const Case cases[] = {
        {2021, 12, 24, true},   // Christmas on a Saturday: the Friday before
        {2021, 12, 31, false},  // New Year's Day 2022 on a Saturday: not moved
        {2022, 6, 20, true},    // Juneteenth on a Sunday: the Monday after
        {2021, 6, 18, false},   // Juneteenth before 2022
        {1998, 1, 19, true},    // Martin Luther King, Jr. Day from 1998
        {1997, 1, 20, false},
        {2021, 4, 2, true},     // Good Friday
        {2015, 7, 3, true},     // Independence Day on a Saturday
        {1990, 1, 1, true},     // first year
        {2039, 12, 26, true},   // last year: Christmas on a Sunday
    };
    for (const Case& c : cases)
        EXPECT_EQ(database.IsHoliday(name, CalendarDay(c.year, c.month, c.day)), c.holiday)
            << c.year << "-" << c.month << "-" << c.day;
}

} // namespace vexil::test
