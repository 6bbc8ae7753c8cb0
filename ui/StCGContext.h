#pragma once
// The drawing toolkit every custom view shares: a holder of the painter a draw
// operation was given, with a current path built by pixel-aligned operations,
// rectangles, rounded rectangles, ellipses, images, icons and aligned text; and a
// scoped holder of the painter's state. Main thread only, inside draw operations.

#include "foundation/BCFString.h"
#include "foundation/BRGBAColorRec.h"
#include "ui/BIconRegistry.h"
#include "ui/BTextLayout.h"
#include "ui/QtPlatformTypes.h"

#include <QPainterPath>

#include <cstdint>

class QImage;

namespace vexil {
class ChartSelectionLook;
}

// Icon transforms the views use.
constexpr int16_t kTransformNone = 0;
constexpr int16_t kTransformDisabled = 1;
constexpr int16_t kTransformSelected = 0x4000;

// Placement of the text in a theme text box.
constexpr int16_t kHIThemeTextHorizontalFlushLeft = 0;
constexpr int16_t kHIThemeTextHorizontalFlushCenter = 1;
constexpr int16_t kHIThemeTextHorizontalFlushRight = 2;
constexpr int16_t kHIThemeTextVerticalFlushTop = 0;
constexpr int16_t kHIThemeTextVerticalFlushCenter = 1;
constexpr int16_t kHIThemeTextVerticalFlushBottom = 2;
// Where a text too wide for one line loses characters for an ellipsis.
constexpr int16_t kHIThemeTextTruncationNone = 0;
constexpr int16_t kHIThemeTextTruncationMiddle = 1;
constexpr int16_t kHIThemeTextTruncationEnd = 2;
// Draw states of theme text: inactive text is drawn at half strength.
constexpr int16_t kThemeStateInactive = 0;
constexpr int16_t kThemeStateActive = 1;

// Holds a painter (may be null: every operation then does nothing) and the path the
// path operations build; the painter is not owned. Stroke and fill use the painter's
// pen and brush.
class StCGContext
{
public:
    explicit StCGContext(CGContextRef context = nullptr) : mContext(context) {}

    CGContextRef Get() const { return mContext; }
    const QPainterPath& GetPath() const { return mPath; }

    // Discards the current path.
    void BeginPath() { mPath = QPainterPath(); }
    // Moves to / adds a line to (x, y), aligned to a pixel centre when asked.
    void MoveToPoint(float x, float y, bool align);
    void AddLineToPoint(float x, float y, bool align);
    // Moves to (x, y) and adds a line 0.01 right and down, so a stroke marks one dot.
    void DrawPoint(float x, float y, bool align);
    void AddRect(const HIRect& r, bool align);
    // A rounded rectangle of radius (plain for 0), aligned first when asked.
    void AddRoundedRect(const HIRect& r, float radius, bool align);
    // Replaces the whole current path by the ellipse in r.
    void AddEllipseInRect(const HIRect& r, bool align);
    void ClosePath() { mPath.closeSubpath(); }
    // Strokes / fills the current path, then discards it.
    void StrokePath();
    void FillPath();

    // Strokes r with lineWidth (the pen's width when 0), aligned first when asked.
    void StrokeRect(const HIRect& r, float lineWidth, bool align);
    // Begins a path, adds the unaligned rounded rectangle and strokes / fills it.
    void StrokeRoundedRect(const HIRect& r, float radius);
    void FillRoundedRect(const HIRect& r, float radius);

    // The stroke colour (a pen of the current width with flat ends and mitred joins, as
    // lines end at their coordinates) and the fill colour.
    void SetStrokeColor(const BRGBAColorRec& color);
    void SetFillColor(const BRGBAColorRec& color);
    void SetLineWidth(float width);

    // The image at its natural size, top-left at (x, y), taken to whole numbers when
    // snap is set; nothing for a null image.
    void DrawImage(float x, float y, const QImage& image, bool snap);
    // The image scaled into r.
    void DrawImageInRect(const HIRect& r, const QImage& image);
    // The icon centred in r, greyed for kTransformDisabled, highlighted for
    // kTransformSelected; nothing for a null icon.
    void PlotIcon(const IconRef& icon, const HIRect& r, int16_t transform);

    // Text colour (pen) and, with smooth, antialiasing on for text and shapes.
    void SetUpForText(float red, float green, float blue, float alpha, bool smooth);
    void FlipForText(bool smooth);
    // One line at (x, y) with the alignment codes of BTextLayout::AlignedOrigin; nothing
    // for an empty text.
    void DrawText(const BCFString& text, const ATSUStyle& style, int16_t x, int16_t y, int16_t horizontal,
                  int16_t vertical);
    void DrawTextLayout(const BTextLayout& layout, int16_t x, int16_t y, int16_t horizontal, int16_t vertical);
    // The lines split at carriage returns, one "X" line height apart (see
    // vexil::MultilineBaselines); empty lines are skipped but keep their place.
    void DrawMultilineText(const BCFString& text, const ATSUStyle& style, int16_t x, int16_t y, int16_t horizontal,
                           int16_t vertical);

    // text in r in the theme font (the desktop's font of that size) and the pen's colour:
    // one line when maxLines is 1, truncated as asked; otherwise wrapped at word
    // boundaries and clipped to r. Nothing for an empty text or an unknown font id.
    void DrawThemeTextBox(const BCFString& text, const HIRect& r, int16_t horizontalFlush, int16_t truncation,
                          int16_t themeFontId, int16_t drawState, int16_t maxLines, int16_t verticalFlush);

private:
    // A shadow points the holder at its layer while it is in force.
    friend class StCGShadow;
    // A chart's selected look points the holder at its kept picture while building it.
    friend class vexil::ChartSelectionLook;

    CGContextRef mContext;
    QPainterPath mPath;
};

// Saves the painter's state on construction and restores it at the end (nothing for a
// null painter), whatever leaves the scope.
class StCGContextState : public StCGContext
{
public:
    explicit StCGContextState(CGContextRef context);
    ~StCGContextState();
    StCGContextState(const StCGContextState&) = delete;
    StCGContextState& operator=(const StCGContextState&) = delete;
};

// The shipped image "<name>.png"; a null image when it is not shipped.
QImage CreateCGImageFromBundlePNG(const BCFString& name);
