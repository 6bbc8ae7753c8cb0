// Feeds arbitrary bytes to the chart suite reader: it must read the suite or throw
// BException, never crash or allocate beyond what the bytes can hold, and a failed
// read leaves the record as it was. A suite it reads writes out, reads back and
// writes the same bytes again.

#include "charts/CChartSuiteDocRec.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "fuzz/FuzzDataFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// A suite's charts name their files through references located under the data
// folders, which belong to a process context: give the run a private one.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vexil::fuzz::UsePrivateDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    CChartSuiteDocRec doc;
    try {
        doc.StreamIn(stream);
    } catch (const BException&) {
        if (doc.contents.size() != 0 || doc.fileRecs.size() != 0 || doc.fingerprint != 0)
            std::abort();
        return 0;
    }
    BVectorStream first;
    doc.StreamOut(first);
    first.Rewind();
    CChartSuiteDocRec again;
    again.StreamIn(first);
    BVectorStream second;
    again.StreamOut(second);
    if (second.GetData().items != first.GetData().items)
        std::abort();
    return 0;
}
