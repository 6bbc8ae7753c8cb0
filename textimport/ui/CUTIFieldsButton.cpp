/*
 * Works out the text and the dimming afresh at each draw, so a change of mode needs no more than a
 * repaint.
 */
#include "textimport/ui/CUTIFieldsButton.h"

#include "foundation/CommonStrings.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr double kDimmed = 0.4;
constexpr double kIgnoreShade = 0.02;

} // namespace

void CUTIFieldsButton::SetAutomatic(bool automatic)
{
    if (automatic == mAutomatic)
        return;
    mAutomatic = automatic;
    // Without a control there is nothing to repaint; the new flag still counts at the next draw.
    if (QWidget* button = GetControlRef())
        button->update();
}

BCFString CUTIFieldsButton::GetShownText() const
{
    return mAutomatic ? LocalizedString("UTI Settings", "Auto") : GetSelectedItemText();
}

void CUTIFieldsButton::DrawContent(const BBevelButtonDrawRec& draw)
{
    DrawBevelAndArrow(draw, 9, 4);
    double opacity = draw.themeState == 0 ? kDimmed : 1.0;
    const BCFString text = GetShownText();
    // An automatic button is not shaded, even if its menu stands at Ignore.
    if (!mAutomatic && text.IsEqual(BCFString("Ignore"), false))
    {
        // Save and restore keep the 0.02 opacity from reaching the item text, which is drawn
        // afterwards.
        QPainter* painter = draw.context->Get();
        painter->save();
        painter->setOpacity(kIgnoreShade);
        painter->fillRect(QRectF(draw.bounds.origin.x, draw.bounds.origin.y, draw.bounds.size.width,
                                 draw.bounds.size.height),
                          Qt::black);
        painter->restore();
        opacity = kDimmed;
    }
    DrawItemText(draw, opacity, text);
}
