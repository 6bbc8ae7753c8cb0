#pragma once
// Set-up shared by the window framework's tests: one QApplication for the whole
// test binary (on the offscreen platform, or on X in the desktop pass), a pump for deferred deletes,
// the lookup of a window's control by id, and pictures of widgets.

#include "tests/ui/AskedPlacesWatch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLatin1String>
#include <QList>
#include <QMessageLogContext>
#include <QPointer>
#include <QtGlobal>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace vexil::test {

// Hands every event of the objects it watches to a function, and lets it through.
class RecordingFilter : public QObject
{
public:
    explicit RecordingFilter(std::function<void(QEvent*)> record) : mRecord(std::move(record)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        mRecord(event);
        return false;
    }

private:
    std::function<void(QEvent*)> mRecord;
};

// Ends the test binary's application object after the last test, while Qt's own
// statics (the input-device registry among them) still stand; at exit they are gone.
class ApplicationEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { delete qobject_cast<QApplication*>(QCoreApplication::instance()); }
};

inline ::testing::Environment* const kApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// True in the desktop pass: the window tests run on an X display with a window
// manager (tests/ui/DesktopTestSupport.h).
inline bool IsDesktopRun()
{
    const char* run = std::getenv("VEXIL_DESKTOP_RUN");
    return run != nullptr && std::string_view(run) == "1";
}

// The platform the application object is made on: X in the desktop pass, otherwise
// the one QT_QPA_PLATFORM names, offscreen when it names none. A child process made
// to run a test on an offscreen screen of another size keeps the platform it was
// given (tests/ui/OffscreenScreenTestSupport.h).
inline void ChooseTestPlatform()
{
    if (IsDesktopRun() && std::getenv("VEXIL_TEST_SCREEN_CHILD") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    else
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

namespace detail {

inline QtMessageHandler& PreviousMessageHandler()
{
    static QtMessageHandler previous = nullptr;
    return previous;
}

// A widget, object or layout warning from Qt tells of a fault in the program's use of
// them (a title without its modified mark, a connection to a missing signal, a widget
// in two layouts): it fails the test that caused it. Every message still goes on to
// the handler before this one.
inline void FailOnQtMisuse(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg &&
        (message.startsWith(QLatin1String("QWidget::")) || message.startsWith(QLatin1String("QObject::")) ||
         message.startsWith(QLatin1String("QLayout:"))))
        ADD_FAILURE() << "Qt warned: " << message.toStdString();
    if (QtMessageHandler previous = PreviousMessageHandler())
        previous(type, context, message);
}

} // namespace detail

// The test binary's application object, made on first use and deleted after the
// last test by ApplicationEnvironment; from then on a warning of Qt's about the
// program's widgets, objects or layouts fails the test that caused it.
inline QApplication& EnsureApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    ChooseTestPlatform();
    static const bool handlerInstalled = [] {
        detail::PreviousMessageHandler() = qInstallMessageHandler(detail::FailOnQtMisuse);
        return true;
    }();
    static_cast<void>(handlerInstalled);
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);
    // A window manager answers moves late: the desktop waits need to tell such an
    // answer from a place the window keeps.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        AskedPlacesWatch::Install(app);
    // A run may stand for a desktop whose font is larger or smaller than the standard
    // one: VEXIL_TEST_FONT_POINTS gives the application font's point size.
    if (const char* points = std::getenv("VEXIL_TEST_FONT_POINTS"); points != nullptr && std::atoi(points) > 0)
    {
        QFont font = QApplication::font();
        font.setPointSize(std::atoi(points));
        QApplication::setFont(font);
    }
    return *app;
}

// A first base for fixtures that hold widgets as members: bases are built
// before members, so the application object exists when the widgets are made
// (ctest runs each test in a process of its own).
struct WithApplication
{
    WithApplication() { EnsureApplication(); }
};

// Runs the deletes that closed windows left for the event loop.
inline void FlushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The application's top-level widgets, each watched: for a walk that waits or handles
// events on the way, as any of them may be deleted then (a closed window's deferred
// delete, the content a window handed over).
inline std::vector<QPointer<QWidget>> WatchedTopLevelWidgets()
{
    std::vector<QPointer<QWidget>> watched;
    for (QWidget* widget : QApplication::topLevelWidgets())
        watched.emplace_back(widget);
    return watched;
}

// The widget of that type below root whose control id is id, or nullptr.
template <class T = QWidget>
T* FindControl(QWidget* root, int id)
{
    for (T* child : root->findChildren<T*>())
        if (child->property("controlId").toInt() == id)
            return child;
    return nullptr;
}

// Saves what the widget shows as a PNG file and gives the picture back; tests
// name the file with their environment's ArtefactFile, so it goes where
// pictures for people to look at are kept.
inline QImage SaveWidgetPicture(QWidget* widget, const std::filesystem::path& file)
{
    const QImage picture = widget->grab().toImage();
    EXPECT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG")) << file;
    return picture;
}

} // namespace vexil::test
