#pragma once
// A private data and configuration folder for one fuzzing run, so readers that
// locate stored document references look only there. The folder and everything
// the run wrote in it go when the run ends.

#include "foundation/MainLoop.h"
#include "foundation/ProcessContext.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace vexil::fuzz {

namespace detail {

// Made once per process. Objects made after it (singletons of the readers) go
// before it at exit, so nothing writes into the folder once it is removed; the
// context goes first, as its save timer may still write there.
class PrivateDataFolder
{
public:
    PrivateDataFolder()
    {
        // Objects of the context (the index's save timer) leave the main loop when
        // they go, so the loop must be made first and so outlive the context.
        (void)GetMainLoop();
        std::string root = (std::filesystem::temp_directory_path() / "vexil-fuzz-XXXXXX").string();
        if (!::mkdtemp(root.data()))
            std::abort();
        mRoot = root;
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        std::filesystem::create_directories(mRoot / "data");
        std::filesystem::create_directories(mRoot / "config");
        mContext = std::make_unique<ProcessContext>();
    }
    ~PrivateDataFolder()
    {
        mContext.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    PrivateDataFolder(const PrivateDataFolder&) = delete;
    PrivateDataFolder& operator=(const PrivateDataFolder&) = delete;

private:
    std::filesystem::path mRoot;
    std::unique_ptr<ProcessContext> mContext;
};

} // namespace detail

// Gives the process its private folder and a context over it; later calls do nothing.
inline void UsePrivateDataFolder()
{
    static detail::PrivateDataFolder folder;
}

} // namespace vexil::fuzz
