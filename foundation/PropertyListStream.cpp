/*
 * Embeds a property list in a binary stream as a counted block of text, with PlistCodec doing the
 * conversion both ways.
 */
#include "foundation/PropertyListStream.h"

#include "foundation/BStream.h"
#include "foundation/PlistCodec.h"

#include <cstdint>
#include <memory>
#include <string>

void StreamOutPropertyList(BStream& stream, const vexil::PrefRef& list)
{
    if (!list)
    {
        stream.WriteLong(0);
        return;
    }
    const std::string text = vexil::WritePlist(*list);
    // The count is a signed 32-bit number: a text of 2147483648 bytes would turn into a negative
    // length, which the reader takes for no list.
    if (text.size() > size_t(INT32_MAX))
    {
        stream.WriteLong(0);
        return;
    }
    stream.WriteLong(int32_t(text.size()));
    stream.WriteBytes(text.data(), int32_t(text.size()));
}

vexil::PrefRef StreamInPropertyList(BStream& stream)
{
    const int32_t length = stream.ReadLong();
    if (length <= 0)
        return nullptr;
    stream.CheckCount(length, 1);
    std::string text(size_t(length), '\0');
    stream.ReadBytes(text.data(), length);
    std::optional<vexil::PrefValue> value = vexil::ReadPlist(text);
    if (!value)
        return nullptr;
    return std::make_shared<const vexil::PrefValue>(std::move(*value));
}
