// The session report a download ends in, on a desktop with a window manager: it lies
// whole on the screen wherever the download window stood, also when its report is
// taller than the screen.
#include "download/CDialData.h"
#include "download/ui/CDialDataResultsWindow.h"
#include "download/ui/CDialDataWindow.h"
#include "tests/download/ui/DialDataWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <string>

namespace vexil::test {
namespace {

// Turns a download window into its session report on a real desktop and checks that the resulting
// frame lies within the screen's available area. It runs a short and a long report, each from the
// place where the window opened and from the bottom right corner. The same top-level widget serves
// throughout, with its controller replaced on a tick, and every pass ends by closing all windows.
class SessionReportPlacementDesktopTest : public DialDataWindowTest
{
protected:
    void SetUp() override
    {
        DialDataWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    }
};

TEST_F(SessionReportPlacementDesktopTest, ReportLiesWholeOnTheScreenWhereverTheDownloadWindowStood)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const std::string screen = std::to_string(area.width()) + "x" + std::to_string(area.height());
    for (const int lines : {12, 400}) {
        for (const bool atTheCorner : {false, true}) {
            const std::string what = std::to_string(lines) + " lines, the download window " +
                                     (atTheCorner ? "at the bottom right" : "where it opened");
            auto* download = new CDialDataWindow();
            QWidget* top = download->GetWindowRef();
            // The frame is only known once the window manager has answered, and the move to the
            // corner starts from it.
            const QRect opened = WaitForFrame(top);
            if (atTheCorner) {
                QRect corner = opened;
                corner.moveBottomRight(area.bottomRight());
                WmMoveResize(top, corner);
            }
            // The report has to be later than the window's stamp, so the order is stamp, one
            // second forward, report. The tick then finds it and switches to the results.
            download->StampTime();
            mClock.AdvanceSeconds(1);
            std::u16string report;
            for (int i = 0; i < lines; ++i)
                report += u"Symbols reviewed:  2\r";
            CDialData::GetDialData().SetLastReport(BCFString(report), int64_t(GetMicroseconds()));
            Tick();
            ASSERT_NE(dynamic_cast<CDialDataResultsWindow*>(ControllerOf(top)), nullptr) << what;
            const QRect frame = SettledFrame(top);
            EXPECT_TRUE(area.contains(frame)) << what << ": " << frame.x() << "," << frame.y() << " "
                                              << frame.width() << "x" << frame.height();
            SaveScreenPicture(Environment().ArtefactFile("session-report-" + screen + "-" + std::to_string(lines) +
                                                         (atTheCorner ? "-corner" : "") + ".png"));
            // Closes this pass's window and flushes its deferred deletion, so the next pass opens
            // its download window on an empty desktop.
            BWindowController::CloseAllWindows();
            QCoreApplication::processEvents();
            FlushDeferredDeletes();
        }
    }
}

} // namespace
} // namespace vexil::test
