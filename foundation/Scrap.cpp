/*
 * Offers the clipboard behind GetClipboard through plain functions with status codes. They keep no
 * state, so asking for a flavour's size and then fetching it are two separate reads.
 */
#include "foundation/Scrap.h"

#include "foundation/BCFString.h"
#include "foundation/ClipboardSeam.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr OSStatus kNoTypeErr = -102; // the flavour is not on the clipboard
constexpr OSStatus kScrapParamErr = -50;
} // namespace

bool ScrapHasText()
{
    return vexil::GetClipboard().HasText();
}

bool ScrapHasFlavor(OSType flavor)
{
    return vexil::GetClipboard().HasFlavor(flavor);
}

int32_t GetScrapFlavorByteCount(OSType flavor)
{
    const auto bytes = vexil::GetClipboard().GetFlavor(flavor);
    // An absent flavour and an empty one both give 0; HasFlavor tells them apart.
    return bytes ? int32_t(std::min<size_t>(bytes->size(), INT32_MAX)) : 0;
}

OSStatus GetScrapFlavor(OSType flavor, int32_t* byteCount, void* buffer)
{
    const auto bytes = vexil::GetClipboard().GetFlavor(flavor);
    if (!bytes)
    {
        *byteCount = 0;
        return kNoTypeErr;
    }
    // byteCount brings the buffer's room in and takes the copied size out, a negative room
    // counting as 0. Ten bytes with room for 4 copy 4 and still return 0.
    const size_t n = std::min(bytes->size(), size_t(std::max(*byteCount, int32_t(0))));
    if (n > 0)
        std::memcpy(buffer, bytes->data(), n);
    *byteCount = int32_t(n);
    return 0;
}

BCFString GetScrapText()
{
    return vexil::GetClipboard().GetText();
}

OSStatus PutScrapText(const BCFString& text, uint32_t)
{
    vexil::GetClipboard().PutText(text);
    return 0;
}

OSStatus PutScrapFlavor(OSType flavor, int32_t byteCount, const void* bytes, bool clear, uint32_t)
{
    // A null pointer is accepted with a count of 0, which stores an empty flavour.
    if (byteCount < 0 || (byteCount > 0 && !bytes))
        return kScrapParamErr;
    const auto* p = static_cast<const uint8_t*>(bytes);
    vexil::GetClipboard().PutFlavor(flavor, std::vector<uint8_t>(p, p + byteCount), clear);
    return 0;
}
