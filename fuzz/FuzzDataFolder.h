#pragma once
// A private data and configuration folder for one fuzzing run, so readers that
// locate stored document references look only there.

#include "foundation/MainLoop.h"
#include "foundation/ProcessContext.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

namespace vexil::fuzz {

inline void UsePrivateDataFolder()
{
    // Objects of the context (the index's save timer) leave the main loop when they go
    // at exit, so the loop must be made first and so outlive the context.
    (void)GetMainLoop();
    static std::unique_ptr<ProcessContext> context;
    std::string root = (std::filesystem::temp_directory_path() / "vexil-fuzz-XXXXXX").string();
    if (!::mkdtemp(root.data()))
        std::abort();
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    std::filesystem::create_directories(root + "/data");
    std::filesystem::create_directories(root + "/config");
    context = std::make_unique<ProcessContext>();
}

} // namespace vexil::fuzz
