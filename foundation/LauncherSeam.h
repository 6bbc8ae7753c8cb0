#pragma once
// How engines start a file the user chose to run (a script, a program, a document):
// the window framework installs the desktop's implementation at start-up, which
// spawns an executable directly with its argument vector, never through a shell,
// and hands any other file to the desktop. Tests install a recorder.

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace vexil {

class LauncherSeam
{
public:
    virtual ~LauncherSeam();
    // Starts file with arguments (given to an executable as they stand, one each;
    // ignored for a document). Any thread: the start itself happens on the main
    // thread soon after. A file that is missing or no regular file is refused
    // before anything is posted: false.
    virtual bool Launch(const std::filesystem::path& file, const std::vector<std::string>& arguments) = 0;
};

// The installed seam; without one, launches are refused (false) after a line on
// standard error.
LauncherSeam& GetLauncherSeam();
// Installs a seam the caller keeps alive until it is replaced; nullptr restores the default.
void SetLauncherSeam(LauncherSeam* seam);

// Records every launch and answers true for an existing regular file.
class RecordingLauncherSeam : public LauncherSeam
{
public:
    struct Launched
    {
        std::filesystem::path file;
        std::vector<std::string> arguments;
    };

    bool Launch(const std::filesystem::path& file, const std::vector<std::string>& arguments) override;
    std::vector<Launched> GetLaunches() const;

private:
    mutable std::mutex mMutex;
    std::vector<Launched> mLaunches;
};

} // namespace vexil
