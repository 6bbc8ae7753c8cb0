#pragma once
// What every chart view draws with: the chart's text style, drawing flags, colours
// for the background and the print modes, pixel-aligned coordinates, and the look of
// a selected item (a soft shadow on a light background, 70 % opacity on a dark one).

#include "foundation/BRGBAColorRec.h"
#include "ui/BTextLayout.h"
#include "ui/StCGShadow.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QTransform>

#include <cstdint>
#include <memory>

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
// The pixels FillChartSegment fills.
QRect ChartSegmentRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// A selected item's finished picture on a light background (its shadow and the item
// in one device-sized image), kept between draws until the view clears it because
// the item, its bounds or its look changed. Blurring the shadow is the costly part
// of a draw, so an unchanged selected item only paints this picture again.
class ChartSelectionLayer
{
public:
    void Clear() { mPicture = QImage(); }
    bool IsKept() const { return !mPicture.isNull(); }
    // How many times the picture was drawn afresh.
    int32_t GetBuildCount() const { return mBuilds; }

private:
    friend class ChartSelectionLook;
    QImage mPicture;
    QTransform mTransform;
    int32_t mFlags = 0;
    int32_t mBuilds = 0;
};

// The selected look of one draw. Begin starts the shadow (inverse of the background
// at shadowAlpha, 2 px right and 2 px down, blur 22) for a selected item on a light
// background; Apply gives a colour alpha 0.7 for a selected item on a dark one.
// With a layer (screen draws only), the shadowed picture is built into it and kept:
// Begin then answers false after painting the kept picture, and the caller draws
// nothing more.
class ChartSelectionLook
{
public:
    ChartSelectionLook(StCGContext& context, const BRGBAColorRec& background, bool selected, float shadowAlpha,
                       ChartSelectionLayer* layer = nullptr, int32_t flags = 0);
    ~ChartSelectionLook();
    ChartSelectionLook(const ChartSelectionLook&) = delete;
    ChartSelectionLook& operator=(const ChartSelectionLook&) = delete;

    // False when the kept picture was painted and there is nothing left to draw.
    bool Begin();
    void End();
    BRGBAColorRec Apply(BRGBAColorRec color) const;
    bool IsDimmed() const { return mSelected && !mLight; }

private:
    StCGContext& mContext;
    bool mSelected;
    bool mLight;
    ChartSelectionLayer* mLayer;
    int32_t mFlags;
    StCGShadow mShadow;
    QPainter* mTarget = nullptr;
    std::unique_ptr<QPainter> mPicturePainter;
};

} // namespace vexil
