#pragma once
// A window's state changed as a user changes it, through the window manager:
// maximised and back (its own client message, or a double click on the title bar),
// minimised; and the stacking order the X server keeps. Desktop pass only.

#include "tests/ui/DesktopTestSupport.h"

#include <QApplication>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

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
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                    QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                    QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
    EXPECT_TRUE(run.ok) << "xdotool click: " << run.output.toStdString();
    desktop_detail::SyncWithServer();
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

} // namespace vexil::test
