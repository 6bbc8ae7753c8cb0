/*
 * Moves text and typed byte blocks between the program and Qt's clipboard. The two text flavours
 * are converted to and from QString, while other flavours travel as raw bytes under a MIME type
 * built from their code. Reads look up the clipboard's current data on each call. Writes build a
 * new QMimeData that replaces the whole contents, so keeping the old flavours means copying them
 * over first.
 */
#include "ui/QtClipboard.h"

#include "ui/QtStrings.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

namespace vexil {

namespace {

constexpr const char* kTextMime = "text/plain";

bool IsText(OSType flavor)
{
    return flavor == kClipboardFlavorUnicodeText || flavor == kClipboardFlavorMacRomanText;
}

const QMimeData* Current()
{
    return QGuiApplication::clipboard()->mimeData();
}

// Unicode text becomes two bytes per UTF-16 unit with no terminator, so "Hi" gives 4 bytes.
std::vector<uint8_t> TextBytes(const QString& text, OSType flavor)
{
    if (flavor == kClipboardFlavorUnicodeText)
    {
        std::vector<uint8_t> bytes(size_t(text.size()) * 2);
        if (!bytes.empty())
            std::memcpy(bytes.data(), text.utf16(), bytes.size());
        return bytes;
    }
    const std::string roman = ToBCFString(text).ToMacRoman();
    return std::vector<uint8_t>(roman.begin(), roman.end());
}

// Only whole UTF-16 units are read: 5 bytes give 2 units and the last byte is dropped.
QString TextOf(const std::vector<uint8_t>& bytes, OSType flavor)
{
    if (flavor == kClipboardFlavorUnicodeText)
    {
        std::u16string units(bytes.size() / 2, u'\0');
        if (!units.empty())
            std::memcpy(units.data(), bytes.data(), units.size() * 2);
        return QString::fromStdU16String(units);
    }
    return ToQString(BCFString::FromMacRoman(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

} // namespace

QString QtClipboard::MimeTypeOf(OSType flavor)
{
    QString mime = QStringLiteral("application/x-vexil-");
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto byte = uint8_t(flavor >> shift);
        // In "%%1" the first percent sign stays literal and %1 takes two hex digits, so a space
        // (0x20) becomes %20.
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        if (plain)
            mime += QChar(byte);
        else
            mime += QStringLiteral("%%1").arg(int(byte), 2, 16, QChar('0')).toUpper();
    }
    return mime;
}

void QtClipboard::Clear()
{
    QGuiApplication::clipboard()->clear();
}

bool QtClipboard::HasFlavor(OSType flavor) const
{
    const QMimeData* data = Current();
    if (data == nullptr)
        return false;
    return IsText(flavor) ? data->hasText() : data->hasFormat(MimeTypeOf(flavor));
}

std::optional<std::vector<uint8_t>> QtClipboard::GetFlavor(OSType flavor) const
{
    // No value means the flavour is absent; one that is present without bytes gives an empty
    // vector.
    if (!HasFlavor(flavor))
        return std::nullopt;
    const QMimeData* data = Current();
    if (IsText(flavor))
        return TextBytes(data->text(), flavor);
    const QByteArray bytes = data->data(MimeTypeOf(flavor));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void QtClipboard::PutFlavor(OSType flavor, std::vector<uint8_t> bytes, bool clear)
{
    auto* data = new QMimeData;
    const QMimeData* old = clear ? nullptr : Current();
    if (old != nullptr)
    {
        for (const QString& format : old->formats())
            data->setData(format, old->data(format));
    }
    // Written after the copy, so that the new value replaces an old one of the same flavour.
    if (IsText(flavor))
        data->setText(TextOf(bytes, flavor));
    else
        data->setData(MimeTypeOf(flavor),
                      QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

bool QtClipboard::HasText() const
{
    const QMimeData* data = Current();
    return data != nullptr && data->hasText();
}

BCFString QtClipboard::GetText() const
{
    return HasText() ? ToBCFString(Current()->text()) : BCFString();
}

void QtClipboard::PutText(const BCFString& text)
{
    // Empty text leaves the clipboard as it was.
    if (text.GetLength() == 0)
        return;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kTextMime), ToQString(text).toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace vexil
