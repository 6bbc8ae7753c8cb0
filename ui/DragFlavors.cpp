/*
 * Reads and writes the flavours of a drag's single item through Qt's MIME data. Reading asks
 * FindFlavor first, then has FlavorBytes turn the flavour into bytes, which GetFlavorData slices
 * and GetItemText decodes. Adding goes through AddFlavor, which converts bytes back into Qt's
 * text, URLs or raw data. Both text flavours share one plain text, so setting either makes both
 * present. An object built for writing holds the same data in both pointers, so its checks see
 * whatever was added before.
 */
#include "ui/DragFlavors.h"

#include "ui/QtClipboard.h"
#include "ui/QtStrings.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <system_error>

DragItemRef BDragRef::GetItemReference(uint16_t index) const
{
    return (mDrag != nullptr && index == 1) ? 1 : 0;
}

bool BDragRef::FindFlavor(FlavorType type, DragItemRef item) const
{
    // IsItem also refuses a null drag, so mDrag can be used below.
    if (!IsItem(item))
        return false;
    if (type == kFlavorUnicodeText || type == kFlavorText)
        return mDrag->hasText();
    // Only local files count: a drag holding nothing but web links has no such flavour.
    if (type == kFlavorFile)
        return !GetItemFiles(item).empty();
    return mDrag->hasFormat(vexil::QtClipboard::MimeTypeOf(type));
}

// Makes no checks of its own: callers must have had true from FindFlavor, which also ensures that
// mDrag is not null.
std::vector<uint8_t> BDragRef::FlavorBytes(FlavorType type) const
{
    std::vector<uint8_t> bytes;
    if (type == kFlavorUnicodeText) {
        const QString text = mDrag->text();
        // Two bytes for each UTF-16 unit and no terminating zero: "ab" gives 4 bytes.
        bytes.resize(size_t(text.size()) * sizeof(char16_t));
        if (!bytes.empty())
            std::memcpy(bytes.data(), text.utf16(), bytes.size());
    } else if (type == kFlavorText) {
        const std::string roman = vexil::ToBCFString(mDrag->text()).ToMacRoman();
        bytes.assign(roman.begin(), roman.end());
    } else if (type == kFlavorFile) {
        // Just the first file's path fits this form; GetItemFiles gives them all.
        const std::vector<std::filesystem::path> files = GetItemFiles(1);
        const std::string path = files.empty() ? std::string() : files.front().string();
        bytes.assign(path.begin(), path.end());
    } else {
        const QByteArray data = mDrag->data(vexil::QtClipboard::MimeTypeOf(type));
        bytes.assign(data.begin(), data.end());
    }
    return bytes;
}

OSStatus BDragRef::GetFlavorData(DragItemRef item, FlavorType type, void* buffer, Size* size, uint32_t offset) const
{
    if (mDrag == nullptr || size == nullptr)
        return badDragRefErr;
    if (!IsItem(item))
        return badDragItemErr;
    if (!FindFlavor(type, item))
        return badDragFlavorErr;
    const std::vector<uint8_t> bytes = FlavorBytes(type);
    // Clamping keeps the subtraction below from wrapping: with 10 bytes and offset 12, start is 10
    // and available 0.
    const size_t start = std::min<size_t>(offset, bytes.size());
    const size_t available = bytes.size() - start;
    if (buffer == nullptr) {
        *size = Size(available);
        return 0;
    }
    // A negative *size counts as 0, and a short buffer gets a partial copy with result 0. With 10
    // bytes, offset 4 and *size 20, 6 bytes are copied.
    const size_t count = std::min<size_t>(available, size_t(std::max<Size>(*size, 0)));
    if (count > 0)
        std::memcpy(buffer, bytes.data() + start, count);
    *size = Size(count);
    return 0;
}

BCFString BDragRef::GetItemText(DragItemRef item) const
{
    for (FlavorType type : {kFlavorUnicodeText, kFlavorText}) {
        if (!FindFlavor(type, item))
            continue;
        const std::vector<uint8_t> bytes = FlavorBytes(type);
        if (bytes.empty())
            continue;
        if (type == kFlavorUnicodeText) {
            // Copied into real 16-bit units, since the byte vector does not hold UniChar objects.
            std::vector<UniChar> units(bytes.size() / 2);
            std::memcpy(units.data(), bytes.data(), units.size() * 2);
            return BCFString(units.data(), CFIndex(units.size()));
        }
        // Without a zero, end is the end of the bytes and the whole text is taken.
        const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
        return BCFString::FromMacRoman(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                        size_t(end - bytes.begin())));
    }
    return BCFString();
}

OSStatus BDragRef::AddFlavor(DragItemRef item, FlavorType type, const void* data, Size size, FlavorFlags)
{
    if (mWritable == nullptr)
        return badDragRefErr;
    if (!IsItem(item))
        return badDragItemErr;
    // Null data is accepted for size 0 only.
    if (size < 0 || (size > 0 && data == nullptr))
        return -50;
    // Because the text is shared, adding 'TEXT' after 'utxt' ends here too.
    if (FindFlavor(type, item))
        return duplicateFlavorErr;
    const auto* bytes = static_cast<const char*>(data);
    if (type == kFlavorUnicodeText) {
        // size is in bytes and fromUtf16 wants units; an odd last byte is dropped, so 5 bytes give
        // 2 units.
        mWritable->setText(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes), size / 2));
    } else if (type == kFlavorText) {
        const char* end = std::find(bytes, bytes + size, '\0');
        mWritable->setText(vexil::ToQString(BCFString::FromMacRoman(std::string_view(bytes, size_t(end - bytes)))));
    } else if (type == kFlavorFile) {
        // Reached only while the item has no local file, so further files must be added with
        // AddFileFlavor directly.
        return AddFileFlavor(std::filesystem::path(std::string(bytes, size_t(size))), item);
    } else {
        mWritable->setData(vexil::QtClipboard::MimeTypeOf(type), QByteArray(bytes, size));
    }
    return 0;
}

OSStatus BDragRef::AddTextFlavors(DragItemRef item, const BCFString& text, FlavorFlags flags)
{
    if (text.GetLength() == 0)
        return 0;
    // Both flavours are the drag's one plain text: the Unicode one carries it whole.
    return AddUnicodeTextFlavor(kFlavorUnicodeText, text, item, flags);
}

OSStatus BDragRef::AddUnicodeTextFlavor(FlavorType type, const BCFString& text, DragItemRef item, FlavorFlags flags)
{
    if (text.GetLength() == 0)
        return 0;
    const std::u16string_view units = text.View();
    return AddFlavor(item, type, units.data(), Size(units.size() * 2), flags);
}

OSStatus BDragRef::AddFileFlavor(const std::filesystem::path& file, DragItemRef item, FlavorFlags)
{
    if (mWritable == nullptr)
        return badDragRefErr;
    if (!IsItem(item))
        return badDragItemErr;
    // With an error code these calls report file system failures here instead of throwing; a file
    // that is merely missing sets no error.
    std::error_code error;
    const bool exists = std::filesystem::exists(file, error);
    if (error)
        return 1;
    if (!exists)
        return 0;
    // setUrls replaces the whole list, so the URLs already there are read and extended.
    QList<QUrl> urls = mWritable->urls();
    urls.append(QUrl::fromLocalFile(QString::fromStdString(std::filesystem::absolute(file, error).string())));
    if (error)
        return 1;
    mWritable->setUrls(urls);
    return 0;
}

std::vector<std::filesystem::path> BDragRef::GetItemFiles(DragItemRef item) const
{
    std::vector<std::filesystem::path> files;
    if (!IsItem(item))
        return files;
    for (const QUrl& url : mDrag->urls())
        if (url.isLocalFile())
            files.emplace_back(url.toLocalFile().toStdString());
    return files;
}
