// Feeds arbitrary bytes to the custom-indicator document reader: it must read
// or throw BException, never crash or allocate beyond what the bytes can hold; the
// spec it reads writes out again (the password is not: hashing it would only
// slow the search).

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "fuzz/FuzzDataFolder.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/FormulaIndicatorKinds.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vexil::fuzz::UsePrivateDataFolder();
    vexil::RegisterFormulaIndicatorKinds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    CCustomIndicatorSpec spec;
    CCustomIndicatorWindowStateRec state;
    try {
        vexil::ReadCustomIndicatorDocument(stream, spec, state);
    } catch (const BException&) {
        return 0;
    }
    BVectorStream out;
    spec.StreamOut(out);
    return 0;
}
