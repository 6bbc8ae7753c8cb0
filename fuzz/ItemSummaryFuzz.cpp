// Feeds arbitrary bytes to the system-test item summary reader: it must read or
// throw BException, never crash or allocate beyond what the bytes can hold; a
// summary it reads writes out again.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "fuzz/FuzzDataFolder.h"
#include "indicators/CSystemTestItemSummaryRec.h"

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
    CSystemTestItemSummaryRec summary;
    try {
        summary.StreamIn(stream);
    } catch (const BException&) {
        return 0;
    }
    BVectorStream out;
    summary.StreamOut(out);
    return 0;
}
