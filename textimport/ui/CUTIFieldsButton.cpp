#include "textimport/ui/CUTIFieldsButton.h"

#include "foundation/BCFString.h"

#include <QPainter>

namespace {

constexpr double kDimmed = 0.4;
constexpr double kIgnoreShade = 0.02;

} // namespace

void CUTIFieldsButton::DrawContent(const BBevelButtonDrawRec& draw)
{
    DrawBevelAndArrow(draw, 9, 4);
    double opacity = draw.themeState == 0 ? kDimmed : 1.0;
    if (GetSelectedItemText().IsEqual(BCFString("Ignore"), false))
    {
        QPainter* painter = draw.context->Get();
        painter->save();
        painter->setOpacity(kIgnoreShade);
        painter->fillRect(QRectF(draw.bounds.origin.x, draw.bounds.origin.y, draw.bounds.size.width,
                                 draw.bounds.size.height),
                          Qt::black);
        painter->restore();
        opacity = kDimmed;
    }
    DrawItemText(draw, opacity);
}
