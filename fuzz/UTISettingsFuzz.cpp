// Feeds arbitrary bytes to the reader of the saved import settings file: whatever it
// accepts must write back, and what is written must read back to the same bytes.
// (Bytes, not record equality: a stored NaN amount is never equal to itself.)

#include "containers/BVectorSorted.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "textimport/CUTISpecsDB.h"

#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(std::numeric_limits<int32_t>::max()))
        return 0;
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    BVectorSorted<CUTISpecsDBRec> records(0);
    BCFStringMut defaultName;
    try
    {
        CUTISpecsDB::StreamInDB(stream, records, defaultName);
    }
    catch (const BException&)
    {
        return 0;
    }
    BVectorStream out;
    CUTISpecsDB::StreamOutDB(out, records, defaultName);
    out.SetPosition(0);
    BVectorSorted<CUTISpecsDBRec> again(0);
    BCFStringMut againName;
    CUTISpecsDB::StreamInDB(out, again, againName);
    BVectorStream second;
    CUTISpecsDB::StreamOutDB(second, again, againName);
    if (second.GetData().items != out.GetData().items)
        __builtin_trap();
    return 0;
}
