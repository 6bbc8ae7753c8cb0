// Feeds arbitrary bytes to both quote-document readers: each either converts the
// whole document, with every line tied to a record, or refuses it with its error and
// leaves the contents untouched; what it reads writes back to the same records.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "textimport/FBHQDQFiles.h"
#include "textimport/HQDQDocument.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

template <class File>
void CheckRoundTrip(std::string_view bytes)
{
    File file;
    BDataStream in;
    in.SetReadOnlyBuffer(bytes.data(), int32_t(bytes.size()));
    try
    {
        file.StreamIn(in);
    }
    catch (const BException&)
    {
        return;
    }
    BVectorStream out;
    file.StreamOut(out);
    const int32_t consumed = in.GetPosition();
    if (out.GetData().items.size() != size_t(consumed))
        __builtin_trap();
    File again;
    out.Rewind();
    again.StreamIn(out);
    if (again.lines.items.size() != file.lines.items.size())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 2000000)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1)
    {
        HQDocumentContents contents;
        try
        {
            ReadHQDocument(contents, bytes);
        }
        catch (const BException&)
        {
            if (!contents.files.items.empty() || !contents.quotes.items.empty())
                __builtin_trap();
        }
        for (const CHQData& quote : contents.quotes.items)
            if (quote.fileIndex < 1 || size_t(quote.fileIndex) > contents.files.items.size())
                __builtin_trap();
        CheckRoundTrip<FB::HQFile>(bytes);
    }
    else
    {
        DQDocumentContents contents;
        try
        {
            ReadDQDocument(contents, bytes);
        }
        catch (const BException&)
        {
            if (!contents.quotes.items.empty())
                __builtin_trap();
        }
        CheckRoundTrip<FB::DQFile>(bytes);
    }
    return 0;
}
