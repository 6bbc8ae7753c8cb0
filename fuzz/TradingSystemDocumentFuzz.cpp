// Feeds arbitrary bytes to the trading-system document reader: it must read or
// throw BException, never crash or allocate beyond what the bytes can hold. A
// system it reads is not written back: a scrambled password would be hashed on
// every run, which only slows the search.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "fuzz/FuzzDataFolder.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/TradingSystemDocument.h"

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
    CTradingSystemRec system;
    CTradingSystemWindowStateRec state;
    try {
        vexil::ReadTradingSystemDocument(stream, system, state);
    } catch (const BException&) {
        return 0;
    }
    BVectorStream out;
    state.StreamOut(out);
    return 0;
}
