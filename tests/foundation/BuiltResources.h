#pragma once
// Points the bundle resource lookup at the resources the build wrote beside the
// application (app/resources under the build folder) while a test runs, so windows
// show the shipped icons. Test programs sit a few folders below the build folder.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <stdlib.h>

namespace vexil::test {

class ScopedBuiltResources
{
public:
    // Redirects VEXIL_RESOURCES when the folder is found; Found() tells whether it was.
    ScopedBuiltResources()
    {
        if (const char* old = std::getenv("VEXIL_RESOURCES"))
            mOld = old;
        mFolder = FindBuiltResources();
        if (!mFolder.empty())
            ::setenv("VEXIL_RESOURCES", mFolder.c_str(), 1);
    }

    ~ScopedBuiltResources()
    {
        if (mOld)
            ::setenv("VEXIL_RESOURCES", mOld->c_str(), 1);
        else
            ::unsetenv("VEXIL_RESOURCES");
    }

    ScopedBuiltResources(const ScopedBuiltResources&) = delete;
    ScopedBuiltResources& operator=(const ScopedBuiltResources&) = delete;

    bool Found() const { return !mFolder.empty(); }

private:
    // The nearest folder above the test program holding app/resources with the icons.
    static std::filesystem::path FindBuiltResources()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (fs::path folder = fs::read_symlink("/proc/self/exe", ec).parent_path(); !folder.empty();
             folder = folder.parent_path())
        {
            if (fs::exists(folder / "app" / "resources" / "chart_prev.png", ec))
                return folder / "app" / "resources";
            if (folder == folder.root_path())
                break;
        }
        return {};
    }

    std::filesystem::path mFolder;
    std::optional<std::string> mOld;
};

} // namespace vexil::test
