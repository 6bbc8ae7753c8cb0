#pragma once
// For benchmarks that drive real windows: the offscreen application object, and a
// data home of its own (configuration and data folders) with a process context
// over it, removed at the end.

#include "foundation/ProcessContext.h"

#include <QApplication>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace vexil::bench {

inline QApplication& OffscreenApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "vexil-bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

struct OffscreenDataHome
{
    std::filesystem::path home;
    std::unique_ptr<ProcessContext> context;

    explicit OffscreenDataHome(const std::string& tag)
        : home(std::filesystem::temp_directory_path() / ("vexil-" + tag + "-" + std::to_string(::getpid())))
    {
        OffscreenApplication();
        std::filesystem::create_directories(home / "config");
        std::filesystem::create_directories(home / "data");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        context = std::make_unique<ProcessContext>();
    }
    ~OffscreenDataHome()
    {
        context.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
};

} // namespace vexil::bench
