#pragma once
// A window's state changed as a user changes it, through the window manager:
// maximised and back (its own client message, or a double click on the title bar),
// minimised; and the stacking order the X server keeps, a sheet's among them. Desktop
// pass only.

#include "tests/ui/DesktopTestSupport.h"
#include "ui/QtPlatformTypes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>

namespace vexil::test {

// Asks the window manager to maximise the window or to give it back its normal
// size (_NET_WM_STATE, as its maximise button or keyboard binding does).
inline void WmSetMaximised(QWidget* window, bool maximised)
{
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("wmctrl"),
        {QStringLiteral("-i"), QStringLiteral("-r"), desktop_detail::WindowId(window), QStringLiteral("-b"),
         QStringLiteral("%1,maximized_vert,maximized_horz").arg(maximised ? QStringLiteral("add") : QStringLiteral("remove"))});
    EXPECT_TRUE(run.ok) << "wmctrl -b: " << run.output.toStdString();
    desktop_detail::SyncWithServer();
}

// Whether the window manager holds the window maximised: both of its maximised states
// in _NET_WM_STATE, as the X server has them.
inline bool MaximisedByWindowManager(QWidget* window)
{
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("xprop"), {QStringLiteral("-id"), desktop_detail::WindowId(window), QStringLiteral("_NET_WM_STATE")});
    return run.ok && run.output.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")) &&
           run.output.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

// Asks the window manager to minimise the window (WM_CHANGE_STATE to iconic, as its
// minimise button does).
inline void WmMinimise(QWidget* window)
{
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QStringLiteral("--sync"),
                                    desktop_detail::WindowId(window)});
    EXPECT_TRUE(run.ok) << "xdotool windowminimize: " << run.output.toStdString();
    desktop_detail::SyncWithServer();
}

// A double click through the X server (XTest) at that point of the screen.
inline void XDoubleClick(QPoint global)
{
    const QPoint server = desktop_detail::ToServer(global);
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(server.x()), QString::number(server.y()),
                                    QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                    QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
    EXPECT_TRUE(run.ok) << "xdotool click: " << run.output.toStdString();
    desktop_detail::SyncWithServer();
}

// A double click through the X server (XTest) on the window's title bar, where the
// window manager toggles maximising: at the first of a few points along it that no
// other window of the application covers.
inline void XDoubleClickTitleBar(QWidget* window)
{
    const QRect frame = WaitForFrame(window);
    const int y = frame.top() + (window->geometry().top() - frame.top()) / 2;
    const auto covered = [window](const QPoint& at) {
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other != window && other->isVisible() && !other->isMinimized() && FrameRect(other).contains(at))
                return true;
        return false;
    };
    QPoint at(frame.center().x(), y);
    for (const int percent : {50, 35, 65, 20, 80, 10, 90})
        if (const QPoint p(frame.left() + frame.width() * percent / 100, y); !covered(p))
        {
            at = p;
            break;
        }
    XDoubleClick(at);
}

// The managed windows from the bottom of the stack to its top, as the window manager
// tells the X server (_NET_CLIENT_LIST_STACKING).
inline QList<quint64> StackingOrder()
{
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<quint64> order;
    if (!run.ok)
        return order;
    QRegularExpressionMatchIterator ids = QRegularExpression(QStringLiteral("0x[0-9a-fA-F]+")).globalMatch(run.output);
    while (ids.hasNext())
        order << ids.next().captured(0).toULongLong(nullptr, 16);
    return order;
}

// Whether the window manager stacks the window above the other one.
inline bool StackedAbove(QWidget* window, QWidget* other)
{
    const QList<quint64> order = StackingOrder();
    const qsizetype at = order.indexOf(quint64(window->winId()));
    const qsizetype otherAt = order.indexOf(quint64(other->winId()));
    return at >= 0 && otherAt >= 0 && at > otherAt;
}

// The window the X server has the window transient for (WM_TRANSIENT_FOR); empty when none.
inline QString TransientFor(QWidget* window)
{
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("xprop"), {QStringLiteral("-id"), desktop_detail::WindowId(window), QStringLiteral("WM_TRANSIENT_FOR")});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("window id # (0x[0-9a-fA-F]+)")).match(run.output);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// A point of the sheet's window a click reaches (its content where neither the sheet
// nor another window covers it, else its title bar), in screen coordinates.
inline QPoint PointOnParentOutside(QWidget* parent, const QRect& sheetFrame)
{
    const QRect content = parent->geometry();
    const auto covered = [&](const QPoint& point) {
        if (sheetFrame.contains(point))
            return true;
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other != parent && other->isVisible() && !other->isMinimized() && FrameRect(other).contains(point))
                return true;
        return false;
    };
    for (const QPoint& point : {QPoint(content.left() + 8, content.bottom() - 8),
                                QPoint(content.right() - 8, content.bottom() - 8),
                                QPoint(content.left() + 8, content.top() + content.height() / 2),
                                QPoint(content.right() - 8, content.top() + content.height() / 2)})
        if (!covered(point))
            return point;
    const QRect frame = FrameRect(parent);
    return QPoint(frame.center().x(), (frame.top() + content.top()) / 2);
}

// Clicks the window the sheet hangs on, through the X server, and expects the sheet
// still above it once the window manager has raised the window: a window shown
// after it lies above it until the click raises it, so the click's answer is known.
inline void ExpectSheetAboveItsWindowAfterAClick(QWidget* sheet, const std::string& what)
{
    QWidget* parent = GetSheetWindowParent(sheet);
    ASSERT_NE(parent, nullptr) << what;
    const QRect sheetFrame = WaitForFrame(sheet);
    WaitForFrame(parent);
    const QPoint click = PointOnParentOutside(parent, sheetFrame);
    // The marker goes in the screen's corner farthest from the click.
    const QRect area = parent->screen()->availableGeometry();
    const QSize size(120, 60);
    const QPoint corner(click.x() < area.center().x() ? area.right() - size.width() - 10 : area.left() + 10,
                        click.y() < area.center().y() ? area.bottom() - size.height() - 40 : area.top() + 40);
    QWidget marker(nullptr, Qt::Window);
    marker.setWindowTitle(QStringLiteral("marker"));
    marker.setGeometry(QRect(corner, size));
    marker.show();
    WaitForFrame(&marker);
    ASSERT_WAIT(StackedAbove(&marker, parent));
    XClick(click);
    EXPECT_WAIT(StackedAbove(parent, &marker)) << what << ": the click at " << click.x() << "," << click.y();
    EXPECT_TRUE(StackedAbove(sheet, parent)) << what << " went under its window";
}

} // namespace vexil::test
