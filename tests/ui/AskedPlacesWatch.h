#pragma once
// The places the program asks of the window system for each of its windows, and the
// window system's reports of them, followed for the whole run of a test on a desktop.
// A window manager answers each move in turn, so until its answer to the last one is
// in, a window and the X server can both still hold a place the window has already
// left: a wait for the window manager's answer is over only once the window no longer
// reads such a late answer.

#include "ui/AskedSizes.h"
#include "ui/WindowManagerAnswers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <unordered_map>

namespace vexil::test {

class AskedPlacesWatch : public QObject
{
public:
    // Watches every window of the application from now on (installed as the
    // application is made, so that it sees the first places asked).
    static void Install(QCoreApplication* app)
    {
        if (Watch() == nullptr)
        {
            Watch() = new AskedPlacesWatch(app);
            app->installEventFilter(Watch());
        }
    }

    // The watch, while the application it was installed on lasts.
    static const AskedPlacesWatch* Find() { return Watch(); }

    // The user moves the window through the window manager once it has settled: the
    // places asked before have had their answers (Qt tells of no answer that leaves a
    // window where it asked to be), and a report of one of them now is the user's.
    static void Forget(const QWidget* window)
    {
        if (Watch() == nullptr)
            return;
        const auto found = Watch()->mWindows.find(window);
        if (found != Watch()->mWindows.end())
            found->second = Places{AskedPlaces(window->geometry().topLeft()), false, QPoint()};
    }

    // Whether the window's place is the window system's late answer to a place asked
    // before the last one asked.
    bool IsLate(const QWidget* window) const
    {
        const auto found = mWindows.find(window);
        return found != mWindows.end() && found->second.late &&
               found->second.latePlace == window->geometry().topLeft();
    }

protected:
    // Qt tells the program's own moves as events it sends, and the window system's
    // reports as spontaneous ones; by then the window holds the new place.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Move || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow())
            return false;
        const QPoint place = window->geometry().topLeft();
        auto found = mWindows.find(window);
        if (found == mWindows.end())
        {
            found = mWindows.emplace(window, Places{AskedPlaces(place), false, QPoint()}).first;
            connect(window, &QObject::destroyed, this, [this, window] { mWindows.erase(window); });
        }
        Places& places = found->second;
        places.late = false;
        if (IsTakingWindowManagerAnswer(window))
            places.asked = AskedPlaces(place);
        else if (!event->spontaneous())
            places.asked.Ask(place);
        else if (places.asked.Report(place))
        {
            places.late = true;
            places.latePlace = place;
        }
        return false;
    }

private:
    explicit AskedPlacesWatch(QObject* parent) : QObject(parent) {}

    static QPointer<AskedPlacesWatch>& Watch()
    {
        static QPointer<AskedPlacesWatch> watch;
        return watch;
    }

    struct Places
    {
        AskedPlaces asked;
        bool late;
        QPoint latePlace;
    };
    std::unordered_map<const QWidget*, Places> mWindows;
};

} // namespace vexil::test
