/*
 * Opens a BFile's data fork for the length of a scope, with one constructor per way of opening and
 * the closing in the shared base.
 */
#include "foundation/StOpenForRead.h"

#include "foundation/BException.h"

vexil::StDataForkGuard::~StDataForkGuard()
{
    try
    {
        mFile.CloseDataFork();
    }
    catch (const BException&)
    {
        // A destructor must not throw; the descriptor is gone either way.
    }
}

StOpenForRead::StOpenForRead(BFile& file, bool resolveAlias, bool allowInteraction) : StDataForkGuard(file)
{
    // The base is complete by now, so when opening throws, its destructor still runs and calls
    // CloseDataFork.
    mFile.OpenDataFork(BFile::kPermRead, resolveAlias, allowInteraction);
}

StOpenToReadThrough::StOpenToReadThrough(BFile& file) : StDataForkGuard(file)
{
    mFile.OpenDataForkToReadThrough();
}

StOpenForReadWrite::StOpenForReadWrite(BFile& file, bool resolveAlias, bool allowInteraction)
    : StDataForkGuard(file)
{
    mFile.OpenDataFork(BFile::kPermReadWrite, resolveAlias, allowInteraction);
}

StOpenOrCreate::StOpenOrCreate(BFile& file, bool resolveAlias, bool allowInteraction) : StDataForkGuard(file)
{
    mFile.OpenOrCreate(resolveAlias, allowInteraction);
}
