/*
 * Starts a program or opens a document in two steps: Launch checks the file and queues the work on
 * the application's thread, and LaunchNow does it there, choosing by execute permission between a
 * detached process and the desktop's opener.
 */
#include "ui/QtLauncher.h"

#include "ui/QtDesktopServices.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace vexil {

namespace {

bool IsRegularFile(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

} // namespace

bool QtLauncher::Launch(const std::filesystem::path& file, const std::vector<std::string>& arguments)
{
    if (!IsRegularFile(file))
        return false;
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return false;
    QMetaObject::invokeMethod(
        app,
        [file, arguments] {
            // Launch has already answered true by now, so a failed start can only be reported
            // here.
            if (!LaunchNow(file, arguments))
                std::fprintf(stderr, "Could not start %s\n", file.string().c_str());
        },
        Qt::QueuedConnection);
    return true;
}

bool QtLauncher::LaunchNow(const std::filesystem::path& file, const std::vector<std::string>& arguments)
{
    // Checked again because the file may have gone while the start was queued.
    if (!IsRegularFile(file))
        return false;
    if (::access(file.c_str(), X_OK) == 0)
    {
        QStringList list;
        for (const std::string& argument : arguments)
            list.push_back(QString::fromStdString(argument));
        const QString program = QString::fromStdString(std::filesystem::absolute(file).string());
        return QProcess::startDetached(program, list, QString::fromStdString(file.parent_path().string()));
    }
    return OpenFileWithDesktop(file);
}

} // namespace vexil
