/*
 * Keeps the one launcher that callers reach through GetLauncherSeam and replace through
 * SetLauncherSeam, with a fallback that refuses whatever it is asked to start. The recorder starts
 * nothing itself: it notes accepted launches under a mutex, and GetLaunches reads them back.
 */
#include "foundation/LauncherSeam.h"

#include "foundation/InstalledSeam.h"

#include <cstdio>

namespace vexil {

namespace {

class DefaultLauncherSeam : public LauncherSeam
{
public:
    bool Launch(const std::filesystem::path& file, const std::vector<std::string>&) override
    {
        std::fprintf(stderr, "No launcher is installed to start %s\n", file.string().c_str());
        return false;
    }
};

InstalledSeam<LauncherSeam, DefaultLauncherSeam> gLauncherSeam;

} // namespace

LauncherSeam::~LauncherSeam() = default;

LauncherSeam& GetLauncherSeam()
{
    return gLauncherSeam.Get();
}

void SetLauncherSeam(LauncherSeam* seam)
{
    gLauncherSeam.Set(seam);
}

bool RecordingLauncherSeam::Launch(const std::filesystem::path& file, const std::vector<std::string>& arguments)
{
    // With an error code the check does not throw; a path that cannot be examined is refused like
    // a missing one.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    std::lock_guard lock(mMutex);
    mLaunches.push_back({file, arguments});
    return true;
}

std::vector<RecordingLauncherSeam::Launched> RecordingLauncherSeam::GetLaunches() const
{
    std::lock_guard lock(mMutex);
    return mLaunches;
}

} // namespace vexil
