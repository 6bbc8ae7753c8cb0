/*
 * Keeps painter changes within a scope: the other constructors delegate down to the one-argument
 * one, so the state is saved once and restored once, and nested scopes must end innermost first.
 */
#include "ui/StQDState.h"

#include <QPainter>

#include <algorithm>

StQDState::StQDState(CGContextRef painter) : mPainter(painter)
{
    if (mPainter != nullptr)
        mPainter->save();
}

StQDState::StQDState(CGContextRef painter, const RGBColor& colour, int16_t fontId, int16_t size, bool bold)
    : StQDState(painter, fontId, size, bold)
{
    if (mPainter != nullptr)
        mPainter->setPen(QColor::fromRgba64(colour.red, colour.green, colour.blue));
}

StQDState::StQDState(CGContextRef painter, int16_t, int16_t size, bool bold) : StQDState(painter)
{
    SetFont(size, bold);
}

StQDState::~StQDState()
{
    if (mPainter != nullptr)
        mPainter->restore();
}

void StQDState::SetFont(int16_t size, bool bold)
{
    if (mPainter == nullptr)
        return;
    QFont font = mPainter->font();
    // A size of 0 or less keeps the painter's current font size.
    if (size > 0)
        font.setPixelSize(size);
    font.setBold(bold);
    mPainter->setFont(font);
}

// Reversed edges, such as left 10 and right 4, give width 0 and so an empty region.
StOwnedRegion::StOwnedRegion(const Rect& rect)
    : mRegion(rect.left, rect.top, std::max(0, rect.right - rect.left), std::max(0, rect.bottom - rect.top))
{
}

bool IsSameRGBColor(const RGBColor& a, const RGBColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
