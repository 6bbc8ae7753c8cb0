#pragma once
// The surface over a chart in which a mouse gesture over one pane draws its feedback,
// in window content coordinates (y down). It lives for one gesture and lets every
// click through. It shows a picture of the chart taken when the gesture began, with
// the feedback over it, so that a step repaints only the strips that changed and the
// chart's own views are not asked to draw again under them; the pane headings, whose
// readouts change as the mouse moves, are brought into that picture when they change.
// Whatever it drew goes with it. Main thread only.

#include "foundation/BColorString.h"
#include "foundation/BRGBAColorRec.h"
#include "ui/QtPlatformTypes.h"
#include "ui/StCGContext.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class BMouseTrackingLoop;
class BViewController;
class CChartTextItem;
class CChartView;
class CLineStudy;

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
    // Takes the chart's picture under widget again (for one that was hidden or
    // changed during the gesture).
    void RefreshBackdrop(const QWidget* widget);

    // ---- placing and dragging items (CChartOverlayTracks.cpp). start is in the
    // body view's coordinates. A new item is placed when last is null; otherwise the
    // item is a working copy being dragged from its view (itemView), and last and
    // moved receive the last mouse position (window coordinates) and whether the drag
    // started. True when the tracking ended normally, false when cancelled or when
    // the chart went away meanwhile. The study or item is changed in place.
    bool TrackNewVerticalLine(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved, uint32_t modifiers);
    bool TrackNewHorizontalLine(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved, uint32_t modifiers);
    bool TrackNewCycleLines(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved, BViewController* itemView,
                            bool spacingHandle, uint32_t modifiers);
    bool TrackNewFibonacci(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved, BViewController* itemView,
                           int16_t hitPart, uint32_t modifiers);
    bool TrackNewLinearRegression(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved,
                                  BViewController* itemView, int16_t hitPart, uint32_t modifiers);
    bool TrackNewTrendline(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved, BViewController* itemView,
                           int16_t hitPart, uint32_t modifiers);
    bool TrackNewTextItem(HIPoint start, CChartTextItem& item, HIPoint* last, bool* moved, BViewController* itemView,
                          uint32_t modifiers);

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
    // Removes the surface when the overlay goes (a throwing constructor included),
    // unless the window took it down first.
    struct SurfaceHolder
    {
        QPointer<QWidget> surface;
        ~SurfaceHolder();
        Surface* get() const;
        Surface* operator->() const { return get(); }
        bool operator!=(std::nullptr_t) const { return !surface.isNull(); }
        bool operator==(std::nullptr_t) const { return surface.isNull(); }
        void reset(QWidget* made) { surface = made; }
    };

    void StrokeAndNote();
    // Notes a straight segment's own strip rather than its path's bounding box.
    void NoteSegment(float x1, float y1, float x2, float y2);
    // The chart's picture of area (window coordinates) taken again.
    void RefreshBackdrop(const QRect& area);
    // Pane headings changed since the picture was taken are taken again.
    void RefreshHeadings();
    // The stroke of a study's first line, for its feedback.
    void SetUpForStudy(const CLineStudy& study);
    // Runs one stage; later stages run only after a completed one.
    bool RunStage(BMouseTrackingLoop& tracking, HIPoint start, bool firstStep, bool endOnMouseDown);
    // What every placing or drag ends with: the heading back, the out-values, the
    // item's own view shown again. False when the chart went away.
    bool Finish(const QPointer<QWidget>& chart, const QPointer<QWidget>& itemWidget, bool completed,
                bool trackingMoved, HIPoint root, HIPoint* last, bool* moved);

    CChartView& mView;
    int32_t mPane;
    QPointer<QWidget> mBodyView;
    QPointer<QWidget> mPlotAreaView;
    QPointer<QWidget> mWindow;
    QImage mImage;
    SurfaceHolder mSurface;
    QPainter mPainter;
    StCGContext mContext{nullptr};
    HIRect mChartRect{};
    HIRect mPlotRect{};
    QPixmap mBackdrop;   // the chart as the gesture found it, chart coordinates
    QPoint mChartOrigin; // where the chart lies in the window
    std::vector<std::pair<BColorString, BColorString>> mHeadings;   // as in the picture
    QRegion mDirty;      // to show at the next synchronize
    QRegion mDrawn;      // drawn since the last clear
};
