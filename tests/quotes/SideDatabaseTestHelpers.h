#pragma once
// Helpers of the side-database tests: the code an action throws, and a file's
// inode, which an atomic save changes and a skipped save keeps.

#include "foundation/BException.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>

namespace vexil::test {

// The BException code the action throws; 0 when it throws nothing.
inline int32_t CodeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const BException& e) {
        return e.GetCode();
    }
    return 0;
}

// 0 when the file does not exist.
inline ino_t InodeOf(const std::filesystem::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

} // namespace vexil::test
