#pragma once
// The download windows over the download fixture: an offscreen application, the
// "Dial Data" forms, ticks of the manual main loop that also run Qt's events, and
// a settable local time zone.

#include "download/ui/CDialDataWindow.h"
#include "download/ui/DialDataForms.h"
#include "tests/download/DialDataSessionFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace vexil::test {

class DialDataWindowTest : public DialDataSessionTest
{
protected:
    void SetUp() override
    {
        DialDataSessionTest::SetUp();
        EnsureApplication();
        RegisterFrameworkNibs();
        RegisterDialDataForms();
        if (const char* zone = std::getenv("TZ"))
            mZone = zone;
    }
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
        FlushDeferredDeletes();
        if (mZone)
            ::setenv("TZ", mZone->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        DialDataSessionTest::TearDown();
    }

    // A POSIX zone without summer time ("EST5" is GMT-5).
    static void SetZone(const char* zone)
    {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // count polls of 0.1 s, each followed by Qt's events and the deletes they leave.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            mLoop.Advance(0.1);
            QCoreApplication::processEvents();
            FlushDeferredDeletes();
        }
    }
    static OSStatus Command(BWindowController& window, OSType command)
    {
        HICommand c;
        c.commandID = command;
        return window.ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), c);
    }
    template <class Widget>
    static Widget* Child(QWidget* window, const char* name)
    {
        auto* widget = window->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static std::string LabelText(QWidget* window, const char* name)
    {
        QLabel* label = Child<QLabel>(window, name);
        return label != nullptr ? label->text().toStdString() : std::string();
    }
    static BWindowController* ControllerOf(QWidget* window) { return BWindowController::FindWindowController(window); }
    // Clicks a button of a window and lets the click's commands run.
    static void Click(QWidget* window, const char* name)
    {
        if (QPushButton* button = Child<QPushButton>(window, name))
            button->click();
        QCoreApplication::processEvents();
        FlushDeferredDeletes();
    }

    std::optional<std::string> mZone;
};

} // namespace vexil::test
