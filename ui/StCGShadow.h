#pragma once
// A scoped drop shadow: everything drawn through the holder between Begin and End
// is drawn as one layer and casts one shadow. Main thread only.

#include "ui/StCGContext.h"

#include <QImage>

#include <memory>

class QPainter;

// A painter on image that draws as target does: same geometry, clip, pen, brush,
// font and opacity.
std::unique_ptr<QPainter> MakePainterLike(const QPainter& target, QImage& image);

class StCGShadow
{
public:
    // The shadow of colour (red, green, blue, alpha: 0 to 1), moved by (offsetWidth,
    // offsetHeight) device pixels with y downwards and softened over blur pixels;
    // begins at once when beginNow is set. context must outlive the shadow.
    StCGShadow(StCGContext& context, float red, float green, float blue, float alpha, float offsetWidth,
               float offsetHeight, float blur, bool beginNow);
    // Ends the shadow when it is still in force.
    ~StCGShadow();
    StCGShadow(const StCGShadow&) = delete;
    StCGShadow& operator=(const StCGShadow&) = delete;

    // Turns the holder's drawing into the layer; nothing when already begun or the
    // holder has no painter.
    void Begin();
    // Paints the shadow, then the layer, on the holder's painter and gives the holder
    // its painter back; nothing when not begun.
    void End();
    bool IsBegun() const { return mLayerPainter != nullptr; }

private:
    StCGContext& mContext;
    QColor mColor;
    QPointF mOffset;
    float mBlur;
    QPainter* mTarget = nullptr;
    QImage mLayer;
    std::unique_ptr<QPainter> mLayerPainter;
};
