/*
 * Makes a button show and edit a colour. The colour and the insets are kept as tagged properties
 * of the control rather than in the wrapper, so a wrapper made later for the same button reads
 * them back. Setting a colour stores it, paints the swatch as the button's icon and, the first
 * time, attaches a click handler. A click works through a fresh wrapper and changes the colour
 * before it reports the hit, so a receiver already reads the new one.
 */
#include "ui/BColorButton.h"

#include "ui/EventCodes.h"
#include "ui/PickRGBColor.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <utility>

namespace {

constexpr OSType kColorTag = FourCharCode("Colr");
constexpr OSType kInsetXTag = FourCharCode("XIns");
constexpr OSType kInsetYTag = FourCharCode("YIns");
constexpr OSType kHandlerTag = FourCharCode("HBol");
using vexil::kContentTag;
constexpr int16_t kContentPicture = 131;
constexpr int16_t kDefaultInsetX = 6;
constexpr int16_t kDefaultInsetY = 4;

// A wrapper of a colour button whose handlers are already installed.
struct ColorButtonOn : BColorButton
{
    // Sets the control directly: the BControl constructor would go through Attach and call the
    // hit, focus and click installers again at each click.
    explicit ColorButtonOn(ControlRef control) { mControl = control; }
};

int16_t ShortProperty(const BControl& control, OSType tag, int16_t fallback)
{
    // The fallback is in the buffer before the read and the status is not checked, so it is the
    // answer unless GetProperty writes over it.
    int16_t value = fallback;
    control.GetProperty(tag, sizeof(value), &value, nullptr);
    return value;
}

// Lives as a child of the button: a click inverts (with Option) or picks the colour.
class ColorPickerHandler : public QObject
{
public:
    explicit ColorPickerHandler(QAbstractButton* button) : QObject(button), mButton(button)
    {
        button->installEventFilter(this);
        connect(button, &QAbstractButton::clicked, this, &ColorPickerHandler::Clicked);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The modifiers of the click itself, not of the keyboard when the signal comes.
        if (watched == mButton && event->type() == QEvent::MouseButtonRelease)
            mModifiers = static_cast<QMouseEvent*>(event)->modifiers();
        // False lets the release go on to the button, which emits clicked afterwards; by then the
        // modifiers are stored.
        return false;
    }

private:
    void Clicked()
    {
        const Qt::KeyboardModifiers modifiers = std::exchange(mModifiers, QGuiApplication::keyboardModifiers());
        try {
            ColorButtonOn button(mButton);
            if ((modifiers & Qt::AltModifier) != 0) {
                const RGBColor c = button.GetColor();
                const BRGBAColorRec rgba{c.red / 65535.0f, c.green / 65535.0f, c.blue / 65535.0f, 1.0f};
                button.SetColorRGBA(BRGBAColorRec::Inverse(rgba), true);
                BControl::SendHitAndEdited(mButton);
            } else if (button.ChooseColor()) {
                BControl::SendHitAndEdited(mButton);
            }
        } catch (...) {
            // A handler never lets an exception into the toolkit.
        }
    }

    QAbstractButton* mButton;
    Qt::KeyboardModifiers mModifiers = Qt::NoModifier;
};

} // namespace

RGBColor BColorButton::GetColor() const
{
    RGBColor color;
    GetProperty(kColorTag, sizeof(color), &color, nullptr);
    return color;
}

void BColorButton::SetColor(const RGBColor& color, bool redraw)
{
    auto* button = qobject_cast<QAbstractButton*>(mControl);
    if (button == nullptr)
        return;
    // A 40 x 20 button with the default insets gets a 28 x 12 swatch (40 - 12, 20 - 8). The floor
    // of 1 keeps the pixmap paintable when the insets use up the whole button.
    const QSize swatch(std::max(1, button->width() - 2 * GetInsetX()), std::max(1, button->height() - 2 * GetInsetY()));
    // A swatch already showing this colour at this size is not drawn again.
    if (!button->icon().isNull() && button->iconSize() == swatch && GetBoolProperty(kHandlerTag)) {
        RGBColor shown{};
        uint32_t size = 0;
        if (GetProperty(kColorTag, sizeof(shown), &shown, &size) == 0 && size == sizeof(shown) &&
            shown.red == color.red && shown.green == color.green && shown.blue == color.blue)
            return;
    }
    SetProperty(kColorTag, sizeof(color), &color);
    QPixmap pixmap(swatch);
    pixmap.fill(QColor::fromRgba64(color.red, color.green, color.blue));
    {
        QPainter painter(&pixmap);
        painter.setPen(Qt::black);
        // A one-pixel pen draws the far edges at x + width and y + height, hence the - 1: a 28 x
        // 12 swatch is framed at columns 0 and 27 and rows 0 and 11.
        painter.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
    }
    button->setIconSize(swatch);
    button->setIcon(QIcon(pixmap));
    SetData(kContentTag, sizeof(kContentPicture), &kContentPicture);
    if (redraw)
        Draw();
    // The flag sits on the control, so further wrappers do not add a second handler. The button is
    // the handler's parent and deletes it.
    if (!GetBoolProperty(kHandlerTag)) {
        SetBoolProperty(kHandlerTag, true);
        new ColorPickerHandler(button);
    }
}

void BColorButton::SetColorRGBA(const BRGBAColorRec& color, bool redraw)
{
    SetColor(color.ToRGBColor(), redraw);
}

int16_t BColorButton::GetInsetX() const
{
    return ShortProperty(*this, kInsetXTag, kDefaultInsetX);
}

int16_t BColorButton::GetInsetY() const
{
    return ShortProperty(*this, kInsetYTag, kDefaultInsetY);
}

void BColorButton::SetInsetX(int16_t inset)
{
    // Nothing is repainted here; the next SetColor uses the new inset, even for an unchanged
    // colour, because the swatch size then differs.
    SetProperty(kInsetXTag, sizeof(inset), &inset);
}

void BColorButton::SetInsetY(int16_t inset)
{
    SetProperty(kInsetYTag, sizeof(inset), &inset);
}

bool BColorButton::ChooseColor()
{
    // The picker edits a local copy, so a refused pick leaves the stored colour and the swatch as
    // they were.
    RGBColor color = GetColor();
    if (!PickRGBColor(color))
        return false;
    SetColor(color, true);
    return true;
}
