#pragma once
// Waiting for the window system to frame a window, on the offscreen platform and on a
// desktop with a window manager alike.

#include "ui/WindowFrame.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <QtTest/QTest>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

namespace vexil::test {

// True once every window is shown with its frame known and any rectangle set before
// then applied (the window manager frames a window a little after it shows).
inline bool WaitUntilFramed(std::initializer_list<const QWidget*> windows, int timeoutMs = 5000)
{
    return QTest::qWaitFor(
        [&windows] {
            for (const QWidget* w : windows)
                if (!w->isVisible() || !KnownFrameMargins(w).has_value() || IsFramePending(w))
                    return false;
            return true;
        },
        timeoutMs);
}

// The whole screen with the window manager's frames, for a picture of where windows
// lie, or only the part of it given (a window's frame and a little around it, which
// is quicker to save); nothing when no file is given (pictures are not kept).
inline void SaveScreenPicture(const std::filesystem::path& file, const QRect& part = QRect())
{
    if (file.empty())
        return;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect r = part.isNull() ? screen->geometry() : part.intersected(screen->geometry());
    screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(QString::fromStdString(file.string()), "PNG");
}

// Where the window's shown controls (its direct child widgets) lie in it, one line
// each with its name, in the order they were made: a window laid out for its size puts
// them in the same places at the same size, however it came to that size.
inline std::string ControlPlaces(const QWidget* window)
{
    std::string places;
    for (const QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisible())
        {
            const QRect r = child->geometry();
            const QString name =
                child->objectName().isEmpty() ? QString::fromLatin1(child->metaObject()->className()) : child->objectName();
            places += QStringLiteral("%1 %2,%3 %4x%5\n")
                          .arg(name)
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height())
                          .toStdString();
        }
    return places;
}

} // namespace vexil::test
