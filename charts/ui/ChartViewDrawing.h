#pragma once
// What every chart view draws with: the chart's text style, drawing flags, colours
// for the background and the print modes, pixel-aligned coordinates, and the look of
// a selected item (a soft shadow on a light background, 70 % opacity on a dark one).

#include "foundation/BRGBAColorRec.h"
#include "ui/BTextLayout.h"
#include "ui/StCGShadow.h"

#include <QColor>

#include <cstdint>

class CChartDualRGBARec;
class QPainter;

namespace vexil {

// Drawing flags: into a print or image, and black-and-white printing.
inline constexpr int32_t kChartDrawPrint = 1;
inline constexpr int32_t kChartDrawBlackAndWhite = 2;

// The chart's text style: the application's sans family at size points.
ATSUStyle ChartFont(float size);

// Rounded to a whole pixel and moved to its centre, so 1-pixel strokes cover whole
// pixels; saturating, NaN gives 0.5.
double AlignedPixel(double value);
// A background is light when red + green + blue exceeds 1.4.
bool IsLightBackground(const BRGBAColorRec& background);
// The half of pair for the background; opaque black in black-and-white printing.
BRGBAColorRec ChartColor(const CChartDualRGBARec& pair, const BRGBAColorRec& background, int32_t flags);
QColor ToChartQColor(const BRGBAColorRec& color);

// Binds all four edges of a chart sub-view to its parent's, so it follows the pane's
// size; nothing for a view without a parent yet.
void FollowParentEdges(HIViewRef view);

// Fills the pixels of a horizontal or vertical segment from (x1, y1) to (x2, y2),
// the far end excluded, at least one pixel.
void FillChartSegment(QPainter& painter, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const QColor& color);

// The selected look of one draw. Begin starts the shadow (inverse of the background
// at shadowAlpha, 2 px right and 2 px down, blur 22) for a selected item on a light
// background; Apply gives a colour alpha 0.7 for a selected item on a dark one.
class ChartSelectionLook
{
public:
    ChartSelectionLook(StCGContext& context, const BRGBAColorRec& background, bool selected, float shadowAlpha);
    void Begin();
    void End() { mShadow.End(); }
    BRGBAColorRec Apply(BRGBAColorRec color) const;
    bool IsDimmed() const { return mSelected && !mLight; }

private:
    bool mSelected;
    bool mLight;
    StCGShadow mShadow;
};

} // namespace vexil
