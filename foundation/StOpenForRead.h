#pragma once
// Scoped guards over a BFile's data fork: each opens the fork on construction
// and closes it when it ends (errors while closing are swallowed so that an
// exception already in flight is not replaced).

#include "foundation/BFile.h"

namespace vexil
{
// What the guards share: the file and the closing at the end.
class StDataForkGuard
{
public:
    StDataForkGuard(const StDataForkGuard&) = delete;
    StDataForkGuard& operator=(const StDataForkGuard&) = delete;

protected:
    explicit StDataForkGuard(BFile& file) : mFile(file) {}
    ~StDataForkGuard();

    BFile& mFile;
};
} // namespace vexil

class StOpenForRead : private vexil::StDataForkGuard
{
public:
    // Opens with read permission; a failure throws the stamped BException.
    explicit StOpenForRead(BFile& file, bool resolveAlias = false, bool allowInteraction = false);
};

class StOpenToReadThrough : private vexil::StDataForkGuard
{
public:
    // Opens with read permission, asking nothing but the opening of the file
    // system (BFile::OpenDataForkToReadThrough).
    explicit StOpenToReadThrough(BFile& file);
};

class StOpenForReadWrite : private vexil::StDataForkGuard
{
public:
    // Opens with read/write permission.
    explicit StOpenForReadWrite(BFile& file, bool resolveAlias = false, bool allowInteraction = false);
};

class StOpenOrCreate : private vexil::StDataForkGuard
{
public:
    // Creates the file when it does not exist, then opens it read/write.
    explicit StOpenOrCreate(BFile& file, bool resolveAlias = false, bool allowInteraction = false);
};
