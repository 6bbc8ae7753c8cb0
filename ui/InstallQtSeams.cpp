/*
 * Creates the Qt implementations of the foundation's seams and registers plain pointers to them,
 * which stay registered for the lifetime of the QtSeams holder.
 */
#include "ui/InstallQtSeams.h"

#include "foundation/AlertSeam.h"
#include "foundation/ClipboardSeam.h"
#include "foundation/LauncherSeam.h"
#include "foundation/MainLoop.h"
#include "foundation/TextMeasurer.h"
#include "ui/QtAlertSeam.h"
#include "ui/QtClipboard.h"
#include "ui/QtLauncher.h"
#include "ui/QtMainLoop.h"
#include "ui/QtTextMeasurer.h"

namespace vexil {

QtSeams::QtSeams()
    : mMainLoop(std::make_unique<QtMainLoop>()), mClipboard(std::make_unique<QtClipboard>()),
      mAlertSeam(std::make_unique<QtAlertSeam>()), mTextMeasurer(std::make_unique<QtTextMeasurer>()),
      mLauncher(std::make_unique<QtLauncher>())
{
    SetMainLoop(mMainLoop.get());
    SetClipboard(mClipboard.get());
    SetAlertSeam(mAlertSeam.get());
    SetTextMeasurer(mTextMeasurer.get());
    SetLauncherSeam(mLauncher.get());
}

QtSeams::~QtSeams()
{
    // The destructor's body runs before the members are freed, so each pointer is withdrawn, in
    // reverse order of installation, while its object still exists.
    SetLauncherSeam(nullptr);
    SetTextMeasurer(nullptr);
    SetAlertSeam(nullptr);
    SetClipboard(nullptr);
    SetMainLoop(nullptr);
}

std::unique_ptr<QtSeams> InstallQtSeams()
{
    return std::make_unique<QtSeams>();
}

} // namespace vexil
