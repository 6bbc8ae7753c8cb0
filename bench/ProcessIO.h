#pragma once
// What the process has done to the disk, for benchmarks that show how much a
// change writes.

#include <cstdint>
#include <fstream>
#include <string>

namespace vexil::bench {

// Bytes handed to write calls by this process so far (0 where /proc is missing).
inline int64_t BytesWritten()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return 0;
}

} // namespace vexil::bench
