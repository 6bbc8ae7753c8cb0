// Feeds arbitrary bytes to the indicator specification reader: it must read or
// throw BException, never crash or allocate beyond what the bytes can hold. A
// specification it reads keeps at least its kind's entries and writes out again.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "fuzz/FuzzDataFolder.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Stored document references are located under a data folder: give the run a
// private one.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vexil::fuzz::UsePrivateDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    CIndicatorSpec spec;
    spec.InitCommon();
    try {
        spec.StreamIn(stream, true, true);
    } catch (const BException&) {
        return 0;
    }
    if (spec.lines.GetCount() < 2 || spec.calcParams.longs.GetCount() < 5 ||
        spec.calcData.size() > size_t(vexil::kMaxCalculatedDataEntries))
        std::abort();
    BVectorStream out;
    spec.StreamOut(out);
    return 0;
}
