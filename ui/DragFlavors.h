#pragma once
// Texts and files on a drag, by flavour code. A Qt drag carries one item (reference 1)
// whose flavours are MIME formats: 'utxt' (UTF-16, machine order) and 'TEXT' (Mac
// Roman) are both the drag's plain text, 'hfs ' its local file URLs, and every other
// code application/x-vexil-<code>. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"
#include "ui/QtPlatformTypes.h"

#include <filesystem>
#include <vector>

class QMimeData;

using DragItemRef = uint32_t;
using FlavorType = OSType;
using FlavorFlags = uint32_t;

constexpr OSErr badDragRefErr = -1850;
constexpr OSErr badDragItemErr = -1851;
constexpr OSErr badDragFlavorErr = -1852;
constexpr OSErr duplicateFlavorErr = -1853;

constexpr FlavorType kFlavorUnicodeText = FourCharCode("utxt");
constexpr FlavorType kFlavorText = FourCharCode("TEXT");
constexpr FlavorType kFlavorFile = FourCharCode("hfs ");

class BDragRef
{
public:
    // A drag to read; adding to it answers badDragRefErr.
    explicit BDragRef(DragRef drag) : mDrag(drag) {}
    // A drag being built.
    explicit BDragRef(QMimeData* drag) : mDrag(drag), mWritable(drag) {}

    DragRef GetDragRef() const { return mDrag; }
    // 1 for a drag, 0 for none.
    uint16_t CountItems() const { return mDrag != nullptr ? 1 : 0; }
    // The reference of item index (from 1); 0 for no such item.
    DragItemRef GetItemReference(uint16_t index) const;

    // The 'utxt' text when present and not empty, else the 'TEXT' bytes up to the first
    // zero (Mac Roman) when present and not empty, else the empty text.
    BCFString GetItemText(DragItemRef item) const;
    // Copies at most *size bytes of the flavour from offset into buffer and sets *size to
    // the number copied; with a null buffer, *size becomes the bytes from offset to the end.
    // badDragFlavorErr when the item has no such flavour.
    OSStatus GetFlavorData(DragItemRef item, FlavorType type, void* buffer, Size* size, uint32_t offset = 0) const;
    // For a non-empty text: its 'utxt' flavour, then its 'TEXT' flavour (the same plain
    // text). 0 and nothing added for an empty text.
    OSStatus AddTextFlavors(DragItemRef item, const BCFString& text, FlavorFlags flags = 0);
    // For a non-empty text: one flavour of type with its UTF-16 units. 0 for an empty text.
    OSStatus AddUnicodeTextFlavor(FlavorType type, const BCFString& text, DragItemRef item, FlavorFlags flags = 0);
    // size bytes of data as the flavour; duplicateFlavorErr when the item has it already.
    OSStatus AddFlavor(DragItemRef item, FlavorType type, const void* data, Size size, FlavorFlags flags = 0);
    // Adds the file to the 'hfs ' flavour when it exists (0 and nothing added otherwise);
    // 1 when the file could not be examined.
    OSStatus AddFileFlavor(const std::filesystem::path& file, DragItemRef item, FlavorFlags flags = 0);
    // Whether the item has the flavour.
    bool FindFlavor(FlavorType type, DragItemRef item) const;
    // The local files of the item's 'hfs ' flavour, in order.
    std::vector<std::filesystem::path> GetItemFiles(DragItemRef item) const;

private:
    bool IsItem(DragItemRef item) const { return mDrag != nullptr && item == 1; }
    std::vector<uint8_t> FlavorBytes(FlavorType type) const;

    DragRef mDrag = nullptr;
    QMimeData* mWritable = nullptr;
};
