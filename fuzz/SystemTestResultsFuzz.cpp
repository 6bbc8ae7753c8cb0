// Feeds arbitrary bytes to the 'VXLr' results document reader: it must read or
// throw BException, never crash or allocate beyond what the bytes can hold. A
// document it reads is written again, so the writer meets every value the
// reader lets through.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "fuzz/FuzzDataFolder.h"
#include "systemtest/SystemTestResultsDocument.h"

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
    vexil::SystemTestResultsDocument doc;
    try {
        doc.StreamInDocument(stream);
    } catch (const BException&) {
        return 0;
    }
    BVectorStream out;
    doc.StreamOutDocument(out);
    return 0;
}
