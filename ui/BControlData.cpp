// Control data and control properties: bytes kept in dynamic properties of the
// control widget, the properties under the application's creator code.

#include "ui/BControl.h"

#include "foundation/BRGBAColorRec.h"
#include "ui/BApplication.h"

#include <QLabel>
#include <QLineEdit>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace {

constexpr OSType kPreviousValueTag = FourCharCode("PVAL");
constexpr OSType kFontStyleTag = FourCharCode("font");
// Font style record flags and justifications.
constexpr int16_t kUseFont = 0x1;
constexpr int16_t kUseFace = 0x2;
constexpr int16_t kUseSize = 0x4;
constexpr int16_t kUseJustification = 0x40;
constexpr int16_t kBold = 1;
constexpr int16_t kNoSize = -1;
constexpr int16_t kNoJustification = -99;
constexpr int16_t kJustCenter = 1;
constexpr int16_t kJustRight = -1;

// The 24-byte font style of 'font' control data; only the fields named by flags count.
struct ControlFontStyle
{
    int16_t flags = 0;
    int16_t font = 0;
    int16_t size = 0;
    int16_t style = 0;
    int16_t mode = 0;
    int16_t just = 0;
    RGBColor foreColor;
    RGBColor backColor;
};
// Six 16-bit fields take 12 bytes and the two colours the other 12. SetFont stores the record byte
// for byte, so padding or an added field would change what GetData hands out for 'font'.
static_assert(sizeof(ControlFontStyle) == 24);

QByteArray FourChars(OSType code)
{
    // Highest byte first, so the code 'PVAL' gives the letters P, V, A, L on every platform. The
    // result becomes part of a C string name, so a zero byte in a code would end the name there.
    const char c[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    return QByteArray(c, 4);
}

// Properties are kept under the creator code of the application, data under "data".
QByteArray PropertyName(OSType tag)
{
    // The signature is part of the name, so a value is found only under the signature it was
    // stored with.
    return "vexil.prop." + FourChars(g_FrameworkSignature) + "." + FourChars(tag);
}

// The differing prefix keeps data and a property with the same tag apart.
QByteArray DataName(OSType tag) { return "vexil.data." + FourChars(tag); }

OSStatus ReadBytes(const QWidget* control, const QByteArray& name, uint32_t size, void* buffer, uint32_t* actual)
{
    if (control == nullptr)
        return errControlPropertyNotFound;
    const QVariant stored = control->property(name.constData());
    if (!stored.isValid())
        return errControlPropertyNotFound;
    const QByteArray bytes = stored.toByteArray();
    // Reports the full stored size even when the copy below is cut short, so a caller can pass a
    // null buffer to ask for the size first.
    if (actual != nullptr)
        *actual = uint32_t(bytes.size());
    // With 1 byte stored and size 4, one byte is copied and the other three keep what the caller
    // put there; callers therefore preset their buffer.
    if (buffer != nullptr)
        std::memcpy(buffer, bytes.constData(), std::min<size_t>(size, size_t(bytes.size())));
    return 0;
}

OSStatus WriteBytes(QWidget* control, const QByteArray& name, uint32_t size, const void* buffer)
{
    if (control == nullptr)
        return errControlPropertyNotFound;
    // The byte array copies the buffer, so callers may pass the address of a local. setProperty
    // returns false for a dynamic property even when it stores it, so its result is no error sign.
    control->setProperty(name.constData(), QByteArray(static_cast<const char*>(buffer), int(size)));
    return 0;
}

void ApplyFontStyle(QWidget* control, const ControlFontStyle& style)
{
    // Starting from the widget's current font keeps the attributes that the flags do not name.
    QFont font = control->font();
    // Qt requires a point size above zero.
    if ((style.flags & kUseSize) != 0 && style.size > 0)
        font.setPointSize(style.size);
    // With the face flag set and the bold bit clear, bold is switched off.
    if ((style.flags & kUseFace) != 0)
        font.setBold((style.style & kBold) != 0);
    control->setFont(font);
    if ((style.flags & kUseJustification) == 0)
        return;
    // 1 centres, -1 aligns right, and anything else, such as 0, aligns left.
    const Qt::Alignment horizontal = style.just == kJustCenter ? Qt::AlignHCenter
                                     : style.just == kJustRight ? Qt::AlignRight
                                                                : Qt::AlignLeft;
    // setAlignment replaces both directions, so the vertical part is carried over: a bottom-left
    // label given 1 becomes bottom-centred. Other widget classes keep their alignment.
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setAlignment(horizontal | (label->alignment() & Qt::AlignVertical_Mask));
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setAlignment(horizontal | (edit->alignment() & Qt::AlignVertical_Mask));
}

// One byte, read from 0 so that a value never set reads false.
bool ReadFlag(const QWidget* control, const QByteArray& name)
{
    uint8_t value = 0;
    ReadBytes(control, name, 1, &value, nullptr);
    return value != 0;
}

void WriteFlag(QWidget* control, const QByteArray& name, bool value)
{
    const uint8_t byte = value ? 1 : 0;
    WriteBytes(control, name, 1, &byte);
}

} // namespace

// ---- Data and properties

OSStatus BControl::GetData(OSType tag, uint32_t size, void* buffer, uint32_t* actualSize) const
{
    return ReadBytes(mControl, DataName(tag), size, buffer, actualSize);
}

OSStatus BControl::SetData(OSType tag, uint32_t size, const void* buffer)
{
    return WriteBytes(mControl, DataName(tag), size, buffer);
}

bool BControl::GetBoolData(OSType tag) const
{
    return ReadFlag(mControl, DataName(tag));
}

void BControl::SetBoolData(OSType tag, bool value)
{
    WriteFlag(mControl, DataName(tag), value);
}

bool BControl::GetBoolProperty(OSType tag) const
{
    return ReadFlag(mControl, PropertyName(tag));
}

void BControl::SetBoolProperty(OSType tag, bool value)
{
    WriteFlag(mControl, PropertyName(tag), value);
}

int32_t BControl::GetLongProperty(OSType tag) const
{
    int32_t value = 0;
    // The result can be ignored because value stays 0 on failure. Unlike GetBoolProperty, this
    // goes through the virtual GetProperty, so an override there also affects the previous value.
    GetProperty(tag, sizeof(value), &value, nullptr);
    return value;
}

void BControl::SetLongProperty(OSType tag, int32_t value)
{
    SetProperty(tag, sizeof(value), &value);
}

OSStatus BControl::GetProperty(OSType tag, uint32_t size, void* buffer, uint32_t* actualSize) const
{
    return ReadBytes(mControl, PropertyName(tag), size, buffer, actualSize);
}

OSStatus BControl::SetProperty(OSType tag, uint32_t size, const void* buffer)
{
    return WriteBytes(mControl, PropertyName(tag), size, buffer);
}

void BControl::SetFont(int16_t fontID, int16_t size, int16_t justification)
{
    // Each call stores a fresh record over the last one: SetBold after SetFontSize(12) leaves only
    // the face flag in the data, while the widget's font keeps its 12 points.
    ControlFontStyle style;
    style.flags = kUseFont;
    style.font = fontID;
    if (size != kNoSize) {
        style.flags |= kUseSize;
        style.size = size;
    }
    if (justification != kNoJustification) {
        style.flags |= kUseJustification;
        style.just = justification;
    }
    // Without a control SetData fails, which keeps ApplyFontStyle from dereferencing nullptr.
    if (SetData(kFontStyleTag, sizeof(style), &style) == 0)
        ApplyFontStyle(mControl, style);
}

void BControl::SetFontSize(int16_t size)
{
    ControlFontStyle style;
    style.flags = kUseSize;
    style.size = size;
    if (SetData(kFontStyleTag, sizeof(style), &style) == 0)
        ApplyFontStyle(mControl, style);
}

void BControl::SetBold()
{
    ControlFontStyle style;
    style.flags = kUseFace;
    style.style = kBold;
    if (SetData(kFontStyleTag, sizeof(style), &style) == 0)
        ApplyFontStyle(mControl, style);
}

// ---- Previous value

int32_t BControl::GetPreviousValue() const
{
    return GetLongProperty(kPreviousValueTag);
}

void BControl::SetPreviousValue(int32_t value)
{
    // Kept on the widget, so the temporary wrapper that HandleHit creates compares with the same
    // value. HandleHit stores the new value before reporting, so an unchanged value is not
    // reported again.
    SetLongProperty(kPreviousValueTag, value);
}

