// Feeds arbitrary bytes, as the stored form documents embed, to the page-format
// reader: it must give a page format of ours or nothing (or throw BException on a
// short stream), never crash or allocate beyond what the bytes can hold; a page
// format it gives has a printable area and flattens back to the same bytes.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/Handles.h"
#include "foundation/PageFormatRecord.h"
#include "foundation/StHandle.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    StHandle flattened;
    try {
        flattened.StreamIn(stream);
    } catch (const BException&) {
        return 0;
    }
    const std::optional<vexil::PageFormatRecord> format = vexil::UnflattenPageFormatRecord(flattened);
    if (!format.has_value())
        return 0;
    const double across = format->landscape ? format->paperHeight : format->paperWidth;
    const double down = format->landscape ? format->paperWidth : format->paperHeight;
    if (!(format->left + format->right < across && format->top + format->bottom < down))
        std::abort();
    const StHandle again = vexil::FlattenPageFormatRecord(*format);
    StLockedHandle lockOld(flattened.Get());
    StLockedHandle lockNew(again.Get());
    if (GetHandleSize(again.Get()) != GetHandleSize(flattened.Get()) ||
        std::memcmp(HandleBytes(again.Get()), HandleBytes(flattened.Get()), vexil::kFlattenedPageFormatSize) != 0)
        std::abort();
    return 0;
}
