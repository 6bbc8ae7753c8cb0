#pragma once
// The floor of a document's safe save, for the benchmarks that time one: the same
// bytes put into a new file beside the target with one write call, flushed, renamed
// over the target, the folder flushed. And the check that a saved file holds the
// bytes its document streams.

#include "containers/BVector.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace vexil::bench {

inline bool SaveWithOneWrite(const BVector<char>& bytes, const std::filesystem::path& target)
{
    const std::filesystem::path temp = target.parent_path() / ".one-write";
    const int fd = ::open(temp.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const size_t total = size_t(bytes.size());
    size_t done = 0;
    while (done < total)
    {
        const ssize_t w = ::write(fd, bytes.data() + done, total - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            break;
        done += size_t(w);
    }
    const bool written = done == total && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), target.c_str()) != 0)
        return false;
    const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// The whole file's bytes ("" when it cannot be read).
inline std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool FileHolds(const std::filesystem::path& path, const BVector<char>& bytes)
{
    const std::string onDisk = FileBytes(path);
    return onDisk.size() == size_t(bytes.size()) && std::memcmp(onDisk.data(), bytes.data(), onDisk.size()) == 0;
}

} // namespace vexil::bench
