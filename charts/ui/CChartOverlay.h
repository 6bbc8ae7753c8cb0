#pragma once
// The transparent surface over a chart window's content in which a mouse gesture over
// one pane draws its feedback, in window content coordinates (y down). It lives for
// one gesture: the chart's own views keep their cached pictures while the overlay
// repaints only what changed, and whatever it drew goes with it. Main thread only.

#include "foundation/BRGBAColorRec.h"
#include "ui/QtPlatformTypes.h"
#include "ui/StCGContext.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <memory>

class CChartView;

// Thrown for a pane index not below the chart view's pane count.
inline constexpr int32_t kChartOverlayBadPaneErr = 98763;
// Thrown when the chart view has no window to lie over.
inline constexpr int32_t kChartOverlayNoContextErr = 98765;

class CChartOverlay
{
public:
    // The overlay for pane of the chart view, shown at once over its window; throws
    // BException 98765 without a window and 98763 for a bad pane, leaving no surface.
    CChartOverlay(CChartView& view, int32_t pane);
    ~CChartOverlay();
    CChartOverlay(const CChartOverlay&) = delete;
    CChartOverlay& operator=(const CChartOverlay&) = delete;

    // Erases everything drawn.
    void Clear();
    // Clears, then a full-height line at x (verticalOnly), or four segments leaving a
    // gap of 6 (style 1) or 8 pixels around (x, y), with a centre dot for a style above 0.
    void DrawCrosshair(float x, float y, bool verticalOnly, int32_t style, bool synchronize);
    // A cross through (x, y) in the plot rectangle with a 48-pixel vertical and
    // 16-pixel horizontal hole; does not clear.
    void DrawAnchorCross(float x, float y);
    // Clears, draws the image at the rounded point and synchronizes.
    void ShowImage(float x, float y, const QImage& image);
    // Shows what was drawn since the last call (and removes what was drawn before).
    void Synchronize();

    // Colour, width and alpha of the strokes and fills that follow.
    void SetStrokeColor(const BRGBAColorRec& color);
    void SetFillColor(const BRGBAColorRec& color);
    void SetLineWidth(float width);
    void SetAlpha(float alpha);
    // Limits drawing to the rectangle; an empty rectangle lifts the limit.
    void SetClip(const HIRect& rect);
    // Fills or strokes a rectangle in window content coordinates.
    void FillRect(const HIRect& rect);
    void StrokeLine(float x1, float y1, float x2, float y2);
    // For drawing functions that take the chart's context; call NoteDirty with what they cover.
    StCGContext& GetContext() { return mContext; }
    void NoteDirty(const HIRect& rect);

    CChartView& GetChartView() const { return mView; }
    int32_t GetPaneIndex() const { return mPane; }
    QWidget* GetBodyView() const { return mBodyView; }
    QWidget* GetPlotAreaView() const { return mPlotAreaView; }
    QWidget* GetChartWindow() const { return mWindow; }
    // The chart view's and the pane's plot area's bounds in window content coordinates.
    const HIRect& GetChartRect() const { return mChartRect; }
    const HIRect& GetPlotRect() const { return mPlotRect; }
    // What the overlay shows: a window-sized image, transparent where nothing is drawn.
    const QImage& GetImage() const { return mImage; }
    QWidget* GetSurface() const;
    // How often the surface painted itself.
    int32_t GetPaintCount() const;

private:
    class Surface;
    struct SurfaceDeleter
    {
        void operator()(Surface* surface) const;
    };

    void StrokeAndNote();

    CChartView& mView;
    int32_t mPane;
    QPointer<QWidget> mBodyView;
    QPointer<QWidget> mPlotAreaView;
    QPointer<QWidget> mWindow;
    QImage mImage;
    std::unique_ptr<Surface, SurfaceDeleter> mSurface;   // removed whatever the constructor throws
    QPainter mPainter;
    StCGContext mContext{nullptr};
    HIRect mChartRect{};
    HIRect mPlotRect{};
    QRect mDirty;        // drawn since the last synchronize
    QRect mShown;        // shown by the last synchronize
};
