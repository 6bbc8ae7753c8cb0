#include "download/ui/CDialDataProgressWindow.h"
#include "download/ui/CDialDataResultsWindow.h"
#include "download/ui/CDialDataWindow.h"
#include "tests/download/ui/DialDataWindowFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

namespace vexil::test {
namespace {

class DownloadSessionWindowTest : public DialDataWindowTest
{
protected:
    void Screenshot(QWidget* window, const char* name)
    {
        const QImage image = SaveWidgetPicture(window, Environment().ArtefactFile(name));
        EXPECT_EQ(image.width(), window->width());
    }
    // Polls with real time for the task's thread until done says so; about 10 s at most.
    template <class Done>
    bool PollUntil(Done done)
    {
        for (int i = 0; i < 2000 && !done(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Tick();
        }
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
    EXPECT_TRUE(std::is_sorted(bars.begin(), bars.end()));
    EXPECT_GE(bars.back(), 560);
    EXPECT_EQ(LabelText(top, "value1201"), "1");
    Screenshot(top, "download-progress-window.png");

    const auto start = std::chrono::steady_clock::now();
    Click(top, "cancelButton");
    ASSERT_TRUE(PollUntil([&] { return dynamic_cast<CDialDataResultsWindow*>(ControllerOf(top)) != nullptr; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    const std::string report = Child<QPlainTextEdit>(top, "report")->toPlainText().toStdString();
    EXPECT_NE(report.find("User cancelled the session prior to importing any data."), std::string::npos) << report;
    EXPECT_EQ(Lines("IBM", 1).GetCount(), 3);
}

} // namespace
} // namespace vexil::test
