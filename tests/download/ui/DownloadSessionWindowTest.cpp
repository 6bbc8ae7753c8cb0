/*
 * Runs the download windows against a loopback peer, from the click on Download to the report and
 * the log. One top-level widget stays for the whole session while its controller changes from the
 * download window to the progress window and then to the results window, so the tests hold on to
 * the widget and ask ControllerOf which stage it has reached. The session runs on the task's own
 * thread, so PollUntil mixes short real sleeps with ticks of the manual loop until the wanted
 * stage appears. A peer that stalls in its reply keeps the session in the downloading state long
 * enough to cancel it.
 */
#include "download/ui/CDialDataLogWindow.h"
#include "download/ui/CDialDataProgressWindow.h"
#include "download/ui/CDialDataResultsWindow.h"
#include "download/ui/CDialDataWindow.h"
#include "quotes/CDataFoldersRec.h"
#include "ui/QtEventTarget.h"
#include "tests/download/ui/DialDataWindowFixture.h"
#include "tests/foundation/FileSizeLimit.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

namespace vexil::test {
namespace {

// Counts the processings of one command that reach a window.
struct CommandCounter : EventHandler
{
    explicit CommandCounter(OSType counted) : command(counted) {}
    OSStatus HandleEvent(Event& event) override
    {
        if (event.GetClass() == kEventClassCommand && event.GetKind() == kEventCommandProcess &&
            BCarbonEvent(&event).GetHICommandParam(kEventParamDirectObject).commandID == command)
            ++count;
        // Reported as not handled so that the event goes on to the window's own handlers, and
        // counting does not change what the command does.
        return kEventNotHandledErr;
    }
    OSType command;
    int count = 0;
};

class DownloadSessionWindowTest : public DialDataWindowTest
{
protected:
    void Screenshot(QWidget* window, const char* name)
    {
        const QImage image = SaveWidgetPicture(window, Environment().ArtefactFile(name));
        // The picture must be as wide as the window, so an empty or partial image does not pass.
        EXPECT_EQ(image.width(), window->width());
    }
    // A new download window set to fetch every ticker over the first week of 2008.
    static QWidget* OpenWindowForAllTickers()
    {
        auto* window = new CDialDataWindow();
        QWidget* top = window->GetWindowRef();
        // Formatted by the date class and not written out, so the text has the form that class
        // gives to dates.
        Child<QLineEdit>(top, "startDate")->setText(QString::fromStdString(MakeDate(2008, 1, 1).Format().ToUTF8()));
        Child<QLineEdit>(top, "endDate")->setText(QString::fromStdString(MakeDate(2008, 1, 8).Format().ToUTF8()));
        QTest::mouseClick(Child<QRadioButton>(top, "allTickersRadio"), Qt::LeftButton);
        return top;
    }
    // Clicks Download; true once the progress window shows the session downloading.
    bool DownloadingAfterAClick(QWidget* top, CDialData& task)
    {
        QTest::mouseClick(Child<QPushButton>(top, "downloadButton"), Qt::LeftButton);
        // The loop delivers what the click queued before the window's next poll.
        QCoreApplication::processEvents();
        // Both conditions are needed: the controller shows that the window has changed over, and
        // the state shows that the task's thread has reached the download.
        return PollUntil([&] {
            return dynamic_cast<CDialDataProgressWindow*>(ControllerOf(top)) != nullptr &&
                   task.GetSessionState() == CDialData::kStateDownloading;
        });
    }
    // Polls with real time for the task's thread until done says so; about 10 s at most.
    template <class Done>
    bool PollUntil(Done done)
    {
        // 2000 rounds of 5 ms make the 10 s, while the manual loop moves on by 0.1 s a round, up
        // to 200 s of its own time.
        for (int i = 0; i < 2000 && !done(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Tick();
        }
        // Asked once more because the last tick may have brought the result. done can thus run
        // again after it was true, so it must bear a repeated call; the one that collects bars
        // below only adds another sample.
        return done();
    }
};

TEST_F(DownloadSessionWindowTest, CancelDuringAStalledReplyEndsInTheCancelledReport)
{
    MakeFile("IBM", 1, {2, 3, 4});
    CDialData& task = StartTask(ReplyLine("IBM", "080107", "10.00", "11.00", "9.00", "10.50") + "\r\n",
                                DialDataPeer::Fault::Stall);
    auto* window = new CDialDataWindow();
    QWidget* top = window->GetWindowRef();
    Child<QLineEdit>(top, "startDate")->setText(QString::fromStdString(MakeDate(2008, 1, 1).Format().ToUTF8()));
    Child<QLineEdit>(top, "endDate")->setText(QString::fromStdString(MakeDate(2008, 1, 8).Format().ToUTF8()));
    Child<QRadioButton>(top, "allTickersRadio")->setChecked(true);
    Screenshot(top, "download-window.png");

    EXPECT_EQ(Command(*window, kStartDownloadCommand), 0);
    // Read straight after the command and before the first poll, while this controller still owns
    // the widget. From here on the test goes through top.
    EXPECT_NE(window->GetStamp(), 0u);
    std::set<std::string> statuses;
    std::vector<int> bars;
    auto* progress = static_cast<CDialDataProgressWindow*>(nullptr);
    ASSERT_TRUE(PollUntil([&] {
        progress = dynamic_cast<CDialDataProgressWindow*>(ControllerOf(top));
        if (progress == nullptr)
            return false;
        statuses.insert(LabelText(top, "statusLine"));
        bars.push_back(Child<QProgressBar>(top, "progressBar")->value());
        return task.GetSessionState() == CDialData::kStateDownloading &&
               LabelText(top, "statusLine") == "Status:  Downloading Data";
    }));
    // Against the loopback peer the early steps may pass between two polls.
    EXPECT_TRUE(statuses.count("Status:  Downloading Data"));
    // The samples are in the order of the polls, so a sorted list means that the bar never moved
    // back between them.
    EXPECT_TRUE(std::is_sorted(bars.begin(), bars.end()));
    EXPECT_GE(bars.back(), 560);
    EXPECT_EQ(LabelText(top, "value1201"), "1");
    Screenshot(top, "download-progress-window.png");

    // The peer would stay silent, so ending within 2 s shows that Cancel breaks off the wait for
    // the reply.
    const auto start = std::chrono::steady_clock::now();
    Click(top, "cancelButton");
    ASSERT_TRUE(PollUntil([&] { return dynamic_cast<CDialDataResultsWindow*>(ControllerOf(top)) != nullptr; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    const std::string report = Child<QPlainTextEdit>(top, "report")->toPlainText().toStdString();
    EXPECT_NE(report.find("User cancelled the session prior to importing any data."), std::string::npos) << report;
    // isVisibleTo asks whether the note would show if top did, so the check does not depend on top
    // being on screen.
    EXPECT_TRUE(Child<QLabel>(top, "reportNote")->isVisibleTo(top));
    // The file began with three lines and still has three: the line received for January 7 was not
    // imported.
    EXPECT_EQ(Lines("IBM", 1).GetCount(), 3);
}

// A report the logs could not take says so, and its window no longer promises the log file.
TEST_F(DownloadSessionWindowTest, AReportThatMissedTheLogsPromisesNoLogFile)
{
    MakeFile("IBM", 1, {2, 3, 4});
    std::filesystem::create_directories(GetDataFolders().logs);
    std::ofstream(GetDataFolders().logs / "Dial Data Results Log", std::ios::binary) << std::string(6000, 'o');
    CDialData& task = StartTask(ReplyLine("IBM", "080107", "10.00", "11.00", "9.00", "10.50") + "\r\n",
                                DialDataPeer::Fault::Stall);
    QWidget* top = OpenWindowForAllTickers();
    ASSERT_TRUE(DownloadingAfterAClick(top, task));
    // Set only once the download is under way, so that the old log and the start of the session
    // are written without the limit.
    StFileSizeLimit full(1000);   // the old log alone is larger
    ASSERT_TRUE(full.IsSet());
    QTest::mouseClick(Child<QPushButton>(top, "cancelButton"), Qt::LeftButton);
    ASSERT_TRUE(PollUntil([&] { return dynamic_cast<CDialDataResultsWindow*>(ControllerOf(top)) != nullptr; }));
    // Lifted before the screenshot below, whose file would fall under the same limit.
    full.Restore();
    const std::string report = Child<QPlainTextEdit>(top, "report")->toPlainText().toStdString();
    EXPECT_NE(report.find("* This report could not be kept in the Dial Data logs: "), std::string::npos) << report;
    EXPECT_FALSE(Child<QLabel>(top, "reportNote")->isVisibleTo(top));
    Screenshot(top, "download-report-logs-not-kept.png");
}

// One click on Download runs one session against the peer, and the progress window's
// Cancel ends it: one log-in, one report in the log. Log File opens the log.
TEST_F(DownloadSessionWindowTest, OneClickOnDownloadRunsOneSessionThatCancelEnds)
{
    MakeFile("IBM", 1, {2, 3, 4});
    CDialData& task = StartTask(ReplyLine("IBM", "080107", "10.00", "11.00", "9.00", "10.50") + "\r\n",
                                DialDataPeer::Fault::Stall);
    QWidget* top = OpenWindowForAllTickers();

    CommandCounter starts(kStartDownloadCommand);
    EventTargetRef target = GetWindowEventTarget(top);
    target->InstallHandler(&starts);
    ASSERT_TRUE(DownloadingAfterAClick(top, task));
    QTest::mouseClick(Child<QPushButton>(top, "cancelButton"), Qt::LeftButton);
    // The outcome is kept and asserted later, so that the counter, a local object, is off the
    // event target before a failed assertion leaves the test.
    const bool ended =
        PollUntil([&] { return dynamic_cast<CDialDataResultsWindow*>(ControllerOf(top)) != nullptr; });
    target->RemoveHandler(&starts);
    ASSERT_TRUE(ended);
    // One mouse click must give one start command; a second would mean that the button's click is
    // delivered twice.
    EXPECT_EQ(starts.count, 1);
    EXPECT_EQ(task.GetSessionState(), CDialData::kStateIdle);
    const std::vector<std::string> sent = mPeer->Lines();
    // The log-in line is recognised by the text "1234 ", so a second session against the peer
    // would make the count 2.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const std::string& line) { return line.find("1234 ") != std::string::npos; }),
              1);
    std::ifstream in(GetDataFolders().logs / "Dial Data Results Log", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t reports = 0;
    // Counts the report titles in the log. The search goes on one character after each hit, so it
    // moves forward and ends at npos.
    for (size_t at = log.find("Dial Data Session Report"); at != std::string::npos;
         at = log.find("Dial Data Session Report", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u) << log;
    EXPECT_NE(log.find("User cancelled the session"), std::string::npos) << log;
}

// The log is made beforehand, so its text can only reach the log window from the file.
TEST_F(DownloadSessionWindowTest, LogFileOpensTheResultsLog)
{
    std::filesystem::create_directories(GetDataFolders().logs);
    std::ofstream(GetDataFolders().logs / "Dial Data Results Log", std::ios::binary) << "Earlier session\r";
    auto* window = new CDialDataWindow();
    QTest::mouseClick(Child<QPushButton>(window->GetWindowRef(), "logButton"), Qt::LeftButton);
    // The click only queues the command; the tick lets it run and open the log window.
    Tick();
    auto* log = dynamic_cast<CDialDataLogWindow*>(BWindowController::FindWindowControllerOfKind(kDialDataLogKind));
    ASSERT_NE(log, nullptr);
    EXPECT_NE(log->GetText().ToUTF8().find("Earlier session"), std::string::npos);
    // The log opens in a window of its own, and the download window keeps its controller.
    EXPECT_EQ(ControllerOf(window->GetWindowRef()), window);
}

} // namespace
} // namespace vexil::test
