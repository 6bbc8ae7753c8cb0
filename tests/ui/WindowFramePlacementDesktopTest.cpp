// A window given its place before the window manager has framed it, then moved or
// resized by the program right after showing, before the frame is known: the newer
// place and size hold once the window is framed; the frame does not put back the
// older ones. Until then the window reads back the rectangle it was given, so a
// size set on a frame rectangle (a saved position restored) sizes the frame, and one
// set on a content rectangle sizes the content. A window whose layout widens it as it
// shows asks the X server for a size the window manager answers only later: until
// then that size must not be read as a frame.
#include "ui/BWindowController.h"
#include "ui/BWindowPlacement.h"
#include "ui/WindowFrame.h"

#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>

namespace vexil::test {
namespace {

class WindowFramePlacementDesktopTest : public TestEnvironment
{
};

struct ProgramChange
{
    const char* name;
    bool placedAsFrame;
    bool resize;
    bool move;
    // The width the window's layout asks of its content, wider than it is placed and
    // resized (0: none).
    int layoutWidth;
};

TEST_F(WindowFramePlacementDesktopTest, AMoveOrResizeRightAfterShowingHoldsOnceFramed)
{
    ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed(area.topLeft() + QPoint(60, 50), QSize(360, 240));
    const QPoint movedTo = area.topLeft() + QPoint(130, 95);
    const QSize resizedTo(430, 310);
    constexpr int kWide = 520;
    for (const ProgramChange& c :
         {ProgramChange{"frame-resized", true, true, false, 0}, ProgramChange{"frame-moved", true, false, true, 0},
          ProgramChange{"frame-moved-and-resized", true, true, true, 0},
          ProgramChange{"content-resized", false, true, false, 0},
          ProgramChange{"widened-frame", true, false, false, kWide},
          ProgramChange{"widened-frame-resized", true, true, false, kWide},
          ProgramChange{"widened-frame-moved", true, false, true, kWide},
          ProgramChange{"widened-frame-moved-and-resized", true, true, true, kWide},
          ProgramChange{"widened-content-resized", false, true, false, kWide},
          ProgramChange{"widened-content-moved", false, false, true, kWide}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setWindowTitle(QString::fromLatin1(c.name));
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel(QString::fromLatin1(c.name));
        label->setMinimumWidth(c.layoutWidth);
        layout->addWidget(label);
        PlaceWindow(&window, placed, c.placedAsFrame);
        window.show();
        ASSERT_TRUE(IsFramePending(&window)) << "framed already: the change would not come before the frame";
        if (c.resize && c.move)
            window.setGeometry(QRect(movedTo, resizedTo));
        else if (c.resize)
            window.resize(resizedTo);
        else if (c.move)
            window.move(movedTo);

        ASSERT_TRUE(WaitUntilFramed({&window}));
        const QMargins margins = KnownFrameMargins(&window).value_or(QMargins());
        QSize size = c.resize ? resizedTo : placed.size();
        if (!c.placedAsFrame)
            size = size.grownBy(margins);
        // The layout keeps the content at least as wide as it asks.
        size.setWidth(std::max(size.width(), window.minimumWidth() + margins.left() + margins.right()));
        const QRect expected(c.move ? movedTo : placed.topLeft(), size);
        // The window manager answers each request in turn, the frame's rectangle last:
        // until that answer is in, the X server and the window can both still hold the
        // place asked before the frame was known. A frame that put the older place
        // back would never come to the expected one.
        EXPECT_WAIT(FrameRect(&window) == expected && WaitForFrame(&window) == expected && AgreesWithServer(&window));
        const QRect frame = FrameRect(&window);
        SaveScreenPicture(Environment().ArtefactFile(std::string("frame-after-show-") + c.name + ".png"),
                          frame.adjusted(-10, -10, 10, 10));
        EXPECT_EQ(WaitForFrame(&window), frame) << "the window manager's frame and ours differ";
        EXPECT_EQ(frame, expected) << RectText(frame) << " framed, " << RectText(expected) << " expected";
    }
}

// A window opened on its saved frame and then given a content size larger than that
// frame (a sheet reopened expanded) before the window manager has framed it: once
// framed, the content has the size given, under a title bar of its own, and the frame
// keeps the saved corner.
TEST_F(WindowFramePlacementDesktopTest, AContentSizeSetWhileASavedFrameWaitsSizesTheContent)
{
    ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect saved(area.topLeft() + QPoint(60, 50), QSize(360, 240));
    const QSize content(460, 300);
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("content-sized-on-saved-frame"));
    BWindowController controller;
    controller.CreateWindow(window.get());
    controller.RestorePosition(Rect{int16_t(saved.top()), int16_t(saved.left()), int16_t(saved.bottom() + 1),
                                    int16_t(saved.right() + 1)},
                               false, Point{});
    controller.SetWindowSize(int16_t(content.width()), int16_t(content.height()), kWindowContentRgn,
                             kWindowContentRgn, false, false);
    window->show();
    ASSERT_TRUE(WaitUntilFramed({window.get()}));
    EXPECT_WAIT(AgreesWithServer(window.get()));
    const QRect frame = FrameRect(window.get());
    SaveScreenPicture(Environment().ArtefactFile("frame-content-sized-on-saved-frame.png"),
                      frame.adjusted(-10, -10, 10, 10));
    EXPECT_EQ(window->size(), content) << RectText(window->geometry()) << " content, " << RectText(frame) << " frame";
    EXPECT_EQ(frame.topLeft(), saved.topLeft()) << RectText(frame);
}

} // namespace
} // namespace vexil::test
