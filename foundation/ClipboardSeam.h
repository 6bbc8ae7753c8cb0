#pragma once
// The clipboard as engines see it: text, and bytes of four-character flavours.
// The window framework installs the toolkit's clipboard; tests use a MemoryClipboard.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"

#include <map>
#include <optional>
#include <vector>

namespace vexil {

// UTF-16 text in the machine's byte order, and 8-bit Mac Roman text.
constexpr OSType kClipboardFlavorUnicodeText = FourCharCode("utxt");
constexpr OSType kClipboardFlavorMacRomanText = FourCharCode("TEXT");

class Clipboard
{
public:
    virtual ~Clipboard();
    // Empties the clipboard.
    virtual void Clear() = 0;
    // Whether the flavour is on the clipboard.
    virtual bool HasFlavor(OSType flavor) const = 0;
    // The flavour's bytes; nothing when absent.
    virtual std::optional<std::vector<uint8_t>> GetFlavor(OSType flavor) const = 0;
    // Puts (or replaces) one flavour; with clear, empties the clipboard first.
    virtual void PutFlavor(OSType flavor, std::vector<uint8_t> bytes, bool clear) = 0;
    // Whether text is on the clipboard.
    virtual bool HasText() const = 0;
    // The text: Unicode text first, else Mac Roman text, else empty.
    virtual BCFString GetText() const = 0;
    // Replaces the clipboard's contents with the text; an empty text changes nothing.
    virtual void PutText(const BCFString& text) = 0;
};

// The installed clipboard; by default a process-wide MemoryClipboard. Main thread only.
Clipboard& GetClipboard();
// Installs a clipboard the caller keeps alive until it is replaced; nullptr restores the default.
void SetClipboard(Clipboard* clipboard);

// A clipboard in memory; text is held as the Unicode text flavour.
class MemoryClipboard : public Clipboard
{
public:
    void Clear() override;
    bool HasFlavor(OSType flavor) const override;
    std::optional<std::vector<uint8_t>> GetFlavor(OSType flavor) const override;
    void PutFlavor(OSType flavor, std::vector<uint8_t> bytes, bool clear) override;
    bool HasText() const override;
    BCFString GetText() const override;
    void PutText(const BCFString& text) override;

private:
    std::map<OSType, std::vector<uint8_t>> mFlavors;
};

} // namespace vexil
