// Resize snapping of BWindowController to the columns and rows of a list, so a
// window that is mostly one list sizes to whole columns and whole rows.

#include "ui/BWindowController.h"

#include "ui/BBrowser.h"
#include "ui/BWindowPlacement.h"
#include "ui/WindowFrame.h"

#include <QCoreApplication>
#include <QMargins>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>

namespace {

using vexil::RectHeight;
using vexil::RectWidth;

constexpr int16_t kContent = 33;
constexpr int16_t kRowSnapTolerance = 18;
constexpr int32_t kMostHeight = 16000;
// A window that grows or shrinks to its list stays where the user put it, kept on
// the screen: it is not docked beside a side panel it lies over, which could push it
// past the screen's edge where the panels leave too little room.
constexpr bool kDockWhenFitting = false;

// Whether a window of size current takes target under the apply-now mode: 99
// always, 1 only to grow, -1 only to shrink, anything else never.
bool Applies(int16_t mode, int32_t target, int32_t current)
{
    return mode == 99 || (mode == 1 && target > current) || (mode == -1 && target < current);
}

} // namespace

int16_t BWindowController::SnapWidthToBrowserColumns(const BBrowser& list, int16_t margin, int16_t mode,
                                                     bool setLimits, int16_t tolerance)
{
    std::vector<int16_t> columns;
    for (int32_t p = 0; p < list.GetColumnCount(); ++p)
        columns.push_back(int16_t(list.GetColumnWidth(p)));
    const int16_t full = int16_t(std::clamp<int32_t>(list.GetOptimalWidth(), 0, kMostHeight));
    SetResizeSnapWidths(vexil::SnapWidthsForColumns(full, margin, columns), tolerance);
    const int16_t w0 = int16_t(full - margin);
    if (mode == 0 && !setLimits)
        return w0;
    const int16_t m = std::max(w0, GetMinimumSize().h);
    if (setLimits)
        SetMaximumWidth(m);
    Rect content = GetWindowBounds(kContent);
    if (mode != 0 && Applies(mode, m, RectWidth(content)))
    {
        content.right = int16_t(content.left + m);
        SetWindowRect(content, kContent, kContent, kDockWhenFitting, true);
    }
    return m;
}

int16_t BWindowController::SnapHeightToBrowserRows(const BBrowser& list, int16_t margin, int16_t mode, bool setLimits)
{
    const int32_t rowHeight = list.GetRowHeight();
    const int32_t rows = list.GetItemCount(kDataBrowserItemAnyState, 0, true);
    const int16_t h = int16_t(std::min<int64_t>(int64_t(rowHeight) * rows + margin, kMostHeight));
    const int16_t snap = std::max(h, GetMinimumSize().v);
    SetResizeSnapHeight(snap, kRowSnapTolerance);
    if (setLimits)
        SetMaximumHeight(h);
    if (mode == 0)
        return snap;
    // The whole frame, its title bar and borders included (those still to come where
    // the window manager has not framed the window yet), fits the screen's height.
    Rect content = GetWindowBounds(kContent);
    const QMargins toCome = vexil::FrameStillToCome(mWindow);
    const int32_t aroundContent = RectHeight(GetWindowBounds(vexil::kWindowStructureRgn)) - RectHeight(content) +
                                  toCome.top() + toCome.bottom();
    const int16_t target =
        int16_t(std::min<int32_t>(snap, RectHeight(GetAvailableScreenBounds()) - aroundContent));
    if (!Applies(mode, target, RectHeight(content)))
        return target;
    content.bottom = int16_t(content.top + target);
    Rect constrained = ConstrainWindowRect(content, kContent, kContent, kDockWhenFitting, true);
    int32_t height = RectHeight(constrained);
    if (height != h)
    {
        // The screen cut the list: keep to whole rows that fit.
        int32_t fitting = margin;
        if (rowHeight > 0 && height > margin)
            fitting = margin + (height - margin) / rowHeight * rowHeight;
        height = std::max<int32_t>(fitting, GetMinimumSize().v);
    }
    SetResizeSnapHeight(int16_t(height), kRowSnapTolerance);
    constrained.bottom = int16_t(constrained.top + height);
    SetWindowRect(constrained, kContent, kContent, kDockWhenFitting, true);
    return int16_t(height);
}

void BWindowController::FitWindowToBrowserColumns(const BBrowser& list, bool resize, bool setMinimum, int16_t extra,
                                                  int16_t margin)
{
    mBrowserColumnWidths.clear();
    int32_t sum = 0;
    for (int32_t p = 0; p < list.GetColumnCount(); ++p)
    {
        mBrowserColumnWidths.push_back(int16_t(list.GetColumnWidth(p)));
        sum += list.GetColumnWidth(p);
    }
    const int16_t width = int16_t(std::min<int32_t>(sum + margin, kMostHeight));
    if (setMinimum)
    {
        Point ownMinimum, ownMaximum;
        GetSizeLimits(ownMinimum, ownMaximum);
        SetMinimumWidth(std::max(width, ownMinimum.h));
    }
    if (resize)
    {
        Rect content = GetWindowBounds(kContent);
        content.right = int16_t(content.left + std::min<int32_t>(width + extra, kMostHeight));
        SetWindowRect(content, kContent, kContent, kDockWhenFitting, true);
    }
}

int16_t BWindowController::FitWindowToBrowserWidth(const BBrowser& list, int16_t mode, bool setLimits, int16_t extra,
                                                   int16_t margin)
{
    const QWidget* view = list.GetControlRef();
    if (mWindow == nullptr || view == nullptr)
        return 0;
    // A hidden window is told of its new size only as it shows: its controls still
    // lie as they did at its old size, so the room beside the list would be misread.
    if (mWindow->testAttribute(Qt::WA_PendingResizeEvent)) {
        mWindow->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resized(mWindow->size(), QSize());
        QCoreApplication::sendEvent(mWindow, &resized);
    }
    int32_t columns = 0;
    for (int32_t p = 0; p < list.GetColumnCount(); ++p)
        columns += list.GetColumnWidth(p);
    Rect content = GetWindowBounds(kContent);
    const int32_t around = RectWidth(content) - view->width();
    // The frame beside the content counts against the screen too.
    const int32_t frame = RectWidth(GetWindowBounds(vexil::kWindowStructureRgn)) - RectWidth(content);
    const int32_t most = std::min<int32_t>(kMostHeight, RectWidth(GetAvailableScreenBounds()) - frame);
    const int32_t least = std::max<int32_t>(GetMinimumSize().h, 1);
    const int16_t width = int16_t(std::clamp<int32_t>(around + columns + margin + extra, least, std::max(least, most)));
    if (setLimits)
        SetMaximumWidth(width);
    if (Applies(mode, width, RectWidth(content)))
    {
        content.right = int16_t(content.left + width);
        SetWindowRect(content, kContent, kContent, kDockWhenFitting, true);
    }
    return width;
}
