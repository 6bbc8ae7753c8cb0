#pragma once
// Shared by the file tests: a fresh temporary folder per test and small
// helpers to lay out files byte by byte.

#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vexil::test
{
using Bytes = std::vector<uint8_t>;

class FileTest : public ::testing::Test
{
protected:
    const std::filesystem::path& Root() const { return mEnv.Root(); }

    // Writes bytes to Root()/relative, making folders on the way.
    std::filesystem::path Put(const std::string& relative, const Bytes& bytes = {})
    {
        const std::filesystem::path p = Root() / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }
    std::filesystem::path Folder(const std::string& relative)
    {
        const std::filesystem::path p = Root() / relative;
        std::filesystem::create_directories(p);
        return p;
    }
    static Bytes Get(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A 20-byte long header: creator 'VXLa', the type, version 1, the fingerprint.
    static Bytes LongHeader(const char (&type)[5], uint64_t fingerprint)
    {
        Bytes b = {'V', 'X', 'L', 'a', uint8_t(type[0]), uint8_t(type[1]), uint8_t(type[2]), uint8_t(type[3]),
                   0, 0, 0, 1};
        for (int shift = 56; shift >= 0; shift -= 8)
            b.push_back(uint8_t(fingerprint >> shift));
        return b;
    }

private:
    ScopedTestEnvironment mEnv;
};
} // namespace vexil::test
