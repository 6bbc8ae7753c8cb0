#pragma once
// The desktop's launcher: an executable file is spawned directly (no shell reads
// its name or arguments), any other file goes to the desktop's opener with its
// safety check. The start is posted to the main thread, so a worker may ask.

#include "foundation/LauncherSeam.h"

namespace vexil {

class QtLauncher : public LauncherSeam
{
public:
    bool Launch(const std::filesystem::path& file, const std::vector<std::string>& arguments) override;

    // The start itself (main thread): false when nothing was started.
    static bool LaunchNow(const std::filesystem::path& file, const std::vector<std::string>& arguments);
};

} // namespace vexil
