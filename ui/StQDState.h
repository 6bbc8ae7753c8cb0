#pragma once
// Small scoped helpers of older drawing code: the painter's pen, brush and font kept
// for a scope, a region owned by its holder, and colour equality. Font ids choose
// no family here; size and face apply. Main thread only, inside draw operations.

#include "foundation/BRGBAColorRec.h"
#include "foundation/BStream.h"
#include "ui/QtPlatformTypes.h"

#include <QRegion>

#include <cstdint>

class StQDState
{
public:
    // Saves the painter's state (nothing for null); the destructor restores it.
    explicit StQDState(CGContextRef painter);
    // Saves, then sets the pen colour, the font size and, when bold, the bold face.
    StQDState(CGContextRef painter, const RGBColor& colour, int16_t fontId, int16_t size, bool bold);
    // The same without a colour.
    StQDState(CGContextRef painter, int16_t fontId, int16_t size, bool bold);
    ~StQDState();
    StQDState(const StQDState&) = delete;
    StQDState& operator=(const StQDState&) = delete;

private:
    void SetFont(int16_t size, bool bold);

    CGContextRef mPainter;
};

// A region its holder owns: empty, or the rectangle.
class StOwnedRegion
{
public:
    StOwnedRegion() = default;
    explicit StOwnedRegion(const Rect& rect);
    RgnHandle Get() { return &mRegion; }

private:
    QRegion mRegion;
};

// Whether red, green and blue are equal.
bool IsSameRGBColor(const RGBColor& a, const RGBColor& b);
