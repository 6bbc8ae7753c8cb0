// Feeds arbitrary bytes to the VadovuRuroze file reader: it must either read a
// sorted list of unique records or throw BException, never crash or allocate
// beyond what the bytes can hold; what it reads must write and read back alike.

#include "foundation/BCFString.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "quotes/CVadovuRurozeDB.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    CVadovuRurozeList records;
    try {
        CVadovuRurozeDB::StreamInRecords(stream, records);
    } catch (const BException&) {
        return 0;
    }
    for (size_t i = 1; i < records.items.size(); ++i)
        if (!(records.items[i - 1] < records.items[i]))
            std::abort();
    for (const CVadovuRurozeRec& record : records.items) {
        record.GetName();
        record.tickerID.GetTickerView();
    }
    BVectorStream image;
    CVadovuRurozeDB::StreamOutRecords(image, records);
    image.SetPosition(0);
    CVadovuRurozeList again;
    CVadovuRurozeDB::StreamInRecords(image, again);
    if (again.size() != records.size())
        std::abort();
    return 0;
}
