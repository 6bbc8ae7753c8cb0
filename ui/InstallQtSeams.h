#pragma once
// One call that installs the Qt implementation of every seam the foundation declares
// (main loop, clipboard, alerts and beep, text measurement, launcher). Needs a QApplication.

#include <memory>

namespace vexil {

class QtMainLoop;
class QtClipboard;
class QtAlertSeam;
class QtTextMeasurer;
class QtLauncher;

// Holds the installed seams; its end restores the foundation's defaults.
class QtSeams
{
public:
    QtSeams();
    ~QtSeams();
    QtSeams(const QtSeams&) = delete;
    QtSeams& operator=(const QtSeams&) = delete;

    QtMainLoop& GetMainLoop() { return *mMainLoop; }

private:
    std::unique_ptr<QtMainLoop> mMainLoop;
    std::unique_ptr<QtClipboard> mClipboard;
    std::unique_ptr<QtAlertSeam> mAlertSeam;
    std::unique_ptr<QtTextMeasurer> mTextMeasurer;
    std::unique_ptr<QtLauncher> mLauncher;
};

// Installs every Qt seam until the returned holder ends (keep it for the run).
std::unique_ptr<QtSeams> InstallQtSeams();

} // namespace vexil
