#pragma once
// A data home of its own for a benchmark, with a process context over it; both go
// at the end, so a benchmark never reads or writes the user's own files.

#include "foundation/ProcessContext.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace vexil::bench {

struct ScratchDataHome
{
    std::filesystem::path home;
    std::unique_ptr<vexil::ProcessContext> context;

    explicit ScratchDataHome(const std::string& name)
        : home(std::filesystem::temp_directory_path() / ("vexil-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(home / "config");
        std::filesystem::create_directories(home / "data");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        context = std::make_unique<vexil::ProcessContext>();
    }
    ~ScratchDataHome()
    {
        context.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
};

} // namespace vexil::bench
