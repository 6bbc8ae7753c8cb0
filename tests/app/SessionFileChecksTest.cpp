// Start-up and quit as a crash, a full disk or a killed save leave things: the
// leftovers are cleared, the index is repaired, and every failure is shown.

#include "app/SessionFileChecks.h"

#include "foundation/BUPrefs.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuotesDBRecovery.h"
#include "tests/app/AppTestSupport.h"
#include "tests/quotes/QuoteFileFixtures.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <iomanip>
#include <sstream>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class SessionFileChecksTest : public test::AppTest
{
protected:
    fs::path DataRoot() { return Environment().DataHome() / "Vexil"; }
    fs::path QuotesFolder() { return DataRoot() / "Workspaces/Default/Quotes"; }

    // A new process context, with what the fixture registered in the old one.
    void Restart()
    {
        Environment().RecreateContext();
        SetApplicationHookObserver([this](const std::string& step) { mSteps.push_back(step); });
        RegisterFrameworkNibs();
        RegisterMainNib();
    }

    bool Listed(const char* ticker)
    {
        return CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(MakeTickerIDFromText(BCFString(ticker), 1));
    }
    // Requests run in order, so the answer to one posted now comes after every
    // request posted before it (the check among them).
    static void WaitForWriter()
    {
        BMPQueue* queue = CQuotesDBProcessor::NewReplyQueue();
        CQuotesDBProcessor::DeleteQuoteFile(MakeTickerIDFromText(BCFString("NONE"), 1), queue);
        QuotesDBReplyRec reply;
        EXPECT_EQ(CQuotesDBProcessor::WaitForReply(queue, reply, 10000), 0);
        CQuotesDBProcessor::DisposeReplyQueue(queue);
    }
    // The window of the index check, nullptr when none was made.
    static QWidget* IndexCheckWindow()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "indexCheckWindow")
                return window;
        return nullptr;
    }
    // Marks the last session unclean, with unlisted quote files "T000", "T001"...
    void CrashWithUnlistedFiles(int count)
    {
        fs::create_directories(QuotesFolder());
        std::ofstream(QuotesFolder() / kSessionMarkerName) << "";
        for (int k = 0; k < count; ++k)
        {
            std::ostringstream ticker;
            ticker << 'T' << std::setw(3) << std::setfill('0') << k;
            WriteAll(QuotesFolder() / "Stocks/T" / ticker.str(),
                     test::QuoteFileBytes(ticker.str(), 1, "", {{test::kJan3, test::kPrice12_5}}));
        }
    }
};

TEST_F(SessionFileChecksTest, StartRemovesOnlyOurOldTemporaries)
{
    const fs::path prefsFolder = Environment().PreferencesFile().parent_path();
    fs::create_directories(DataRoot() / "Workspaces/Default/Charts");
    fs::create_directories(prefsFolder);
    const fs::path leftovers[] = {DataRoot() / "Workspaces/Default/Charts/.My Chart.save-Ab12Cd",
                                  prefsFolder / ".com.corvane.vexil.plist.Zz9Yy8"};
    const fs::path others[] = {DataRoot() / "Workspaces/Default/Charts/My Chart", prefsFolder / ".other.save-Ab12Cd",
                               prefsFolder / ".com.corvane.vexil.plist.notes"};
    for (const fs::path& path : leftovers)
        std::ofstream(path) << "partial";
    for (const fs::path& path : others)
        std::ofstream(path) << "keep";
    for (const fs::path& path : leftovers)
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(1));

    MakeApp().Startup();
    for (const fs::path& path : leftovers)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const fs::path& path : others)
        EXPECT_TRUE(fs::exists(path)) << path;
}

TEST_F(SessionFileChecksTest, OnlyAnUncleanEndChecksTheIndex)
{
    for (const bool unclean : {false, true}) {
        SCOPED_TRACE(unclean);
        Restart();
        fs::create_directories(QuotesFolder());
        WriteAll(QuotesFolder() / "Stocks/N/NEW", test::QuoteFileBytes("NEW", 1, "", {{test::kJan3, test::kPrice12_5}}));
        if (unclean)
            std::ofstream(QuotesFolder() / kSessionMarkerName) << "";
        MakeApp().Startup();
        WaitForWriter();
        EXPECT_EQ(Listed("NEW"), unclean);
        EXPECT_TRUE(fs::exists(QuotesFolder() / kSessionMarkerName));   // this session runs
        mApp.reset();
        EXPECT_FALSE(fs::exists(QuotesFolder() / kSessionMarkerName));  // and ended clean
        fs::remove_all(DataRoot());
    }
}

TEST_F(SessionFileChecksTest, AFailedPreferencesSaveAtQuitIsShownAndTheOldFileKept)
{
    BUPrefs::SaveLong(BCFString("Kept"), 1);
    ASSERT_TRUE(BUPrefs::Synchronize());
    Restart();
    const std::string before = ReadAll(Environment().PreferencesFile());
    MakeApp().Startup();
    BUPrefs::SaveLong(BCFString("Lost"), 2);

    // A file-size limit stands in for a full disk: every write beyond it fails.
    IgnoreFileSizeSignal();
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit tiny = old;
    tiny.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const size_t alertsBefore = mAlerts.GetAlerts().size();
    testing::internal::CaptureStdout();
    mApp.reset();
    ::setrlimit(RLIMIT_FSIZE, &old);
    const std::string log = testing::internal::GetCapturedStdout();

    bool shown = false;
    for (size_t i = alertsBefore; i < mAlerts.GetAlerts().size(); ++i)
        shown = shown || mAlerts.GetAlerts()[i].message.ToUTF8().find("preferences could not be saved") != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_NE(log.find("preferences could not be saved"), std::string::npos);
    EXPECT_EQ(ReadAll(Environment().PreferencesFile()), before);
}

TEST_F(SessionFileChecksTest, TheIndexCheckShowsHowFarItGotThenCloses)
{
    MakeApp().Startup();
    EXPECT_EQ(IndexCheckWindow(), nullptr) << "a clean start does no check";
    mApp.reset();

    Restart();
    // One progress event comes every 250 files.
    CrashWithUnlistedFiles(250);
    MakeApp().Startup();
    QWidget* window = IndexCheckWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    auto* count = window->findChild<QLabel*>("filesReadText");
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return count->text() == "250 quote files read"; }, 10000)) << count->text().toStdString();
    EXPECT_TRUE(Listed("T249"));
    mApp.reset();
    EXPECT_EQ(IndexCheckWindow(), nullptr);
}

TEST_F(SessionFileChecksTest, AFailedSaveOfTheRepairedIndexIsShownWhenItHappens)
{
    // A first run writes the data tree and an empty index.
    MakeApp().Startup();
    mApp.reset();
    Restart();
    CrashWithUnlistedFiles(1);
    // A file-size limit stands in for a full disk: the index grown by one record
    // cannot be written.
    IgnoreFileSizeSignal();
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit tiny = old;
    tiny.rlim_cur = fs::file_size(CVadovuRurozeDB::GetVadovuRurozePath());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    MakeApp().Startup();
    WaitForWriter();
    ::setrlimit(RLIMIT_FSIZE, &old);
    QWidget* window = IndexCheckWindow();
    ASSERT_NE(window, nullptr);
    testing::internal::CaptureStdout();
    const bool closed = QTest::qWaitFor([&] { return !window->isVisible(); }, 10000);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(closed);

    // Shown and logged naming the index file with its folder, before any quit.
    const std::string index = CVadovuRurozeDB::GetVadovuRurozePath().string();
    bool shown = false;
    for (const auto& alert : mAlerts.GetAlerts())
        shown = shown || alert.message.ToUTF8().find(index) != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_NE(log.find(index), std::string::npos) << log;
    EXPECT_TRUE(Listed("T000")) << "the repair stays in memory for a later save";
}

} // namespace
} // namespace vexil::test
