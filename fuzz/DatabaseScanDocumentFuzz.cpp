// Feeds arbitrary bytes to the database scan document reader: it must read or
// throw BException, never crash or allocate beyond what the bytes can hold; what
// it reads writes out again.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "fuzz/FuzzDataFolder.h"
#include "scans/DatabaseScanDocument.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vexil::fuzz::UsePrivateDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    CDatabaseScanSpecRec scan;
    vexil::DatabaseScanWindowState state;
    try {
        vexil::ReadDatabaseScanDocument(stream, scan, state);
    } catch (const BException&) {
        return 0;
    }
    BVectorStream out;
    vexil::WriteDatabaseScanDocument(out, scan, state);
    return 0;
}
