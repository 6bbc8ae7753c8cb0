/*
 * Gives access to one installed clipboard and implements one in memory, as a map from flavour to
 * bytes. Text goes in as the raw bytes of its UTF-16 units, and reading it back rebuilds the
 * units, turning to the Mac Roman flavour when no complete unit is stored.
 */
#include "foundation/ClipboardSeam.h"

#include "foundation/InstalledSeam.h"

#include <cstring>
#include <string>

namespace vexil {

namespace {

InstalledSeam<Clipboard, MemoryClipboard> gClipboard;

} // namespace

Clipboard::~Clipboard() = default;

Clipboard& GetClipboard()
{
    return gClipboard.Get();
}

void SetClipboard(Clipboard* clipboard)
{
    gClipboard.Set(clipboard);
}

void MemoryClipboard::Clear()
{
    mFlavors.clear();
}

bool MemoryClipboard::HasFlavor(OSType flavor) const
{
    return mFlavors.count(flavor) != 0;
}

std::optional<std::vector<uint8_t>> MemoryClipboard::GetFlavor(OSType flavor) const
{
    const auto found = mFlavors.find(flavor);
    if (found == mFlavors.end())
        return std::nullopt;
    return found->second;
}

void MemoryClipboard::PutFlavor(OSType flavor, std::vector<uint8_t> bytes, bool clear)
{
    // Clearing comes before storing, or the new flavour would be emptied away with the old ones.
    if (clear)
        Clear();
    mFlavors[flavor] = std::move(bytes);
}

bool MemoryClipboard::HasText() const
{
    return HasFlavor(kClipboardFlavorUnicodeText) || HasFlavor(kClipboardFlavorMacRomanText);
}

BCFString MemoryClipboard::GetText() const
{
    const auto unicode = mFlavors.find(kClipboardFlavorUnicodeText);
    if (unicode != mFlavors.end() && unicode->second.size() >= sizeof(UniChar))
    {
        // The division drops an odd last byte: 5 bytes give 2 units, and only 4 are copied.
        std::u16string units(unicode->second.size() / sizeof(UniChar), u'\0');
        std::memcpy(units.data(), unicode->second.data(), units.size() * sizeof(UniChar));
        return BCFString(std::move(units));
    }
    const auto roman = mFlavors.find(kClipboardFlavorMacRomanText);
    if (roman != mFlavors.end() && !roman->second.empty())
        return BCFString::FromMacRoman(
            std::string_view(reinterpret_cast<const char*>(roman->second.data()), roman->second.size()));
    return BCFString();
}

void MemoryClipboard::PutText(const BCFString& text)
{
    if (!text.IsNotEmpty())
        return;
    const std::u16string_view units = text.View();
    std::vector<uint8_t> bytes(units.size() * sizeof(UniChar));
    std::memcpy(bytes.data(), units.data(), bytes.size());
    // Clearing here removes any older Mac Roman flavour, which would otherwise stay beside the new
    // text and disagree with it.
    PutFlavor(kClipboardFlavorUnicodeText, std::move(bytes), true);
}

} // namespace vexil
