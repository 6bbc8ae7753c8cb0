#include "textimport/ui/UTIJobWindows.h"

#include "textimport/CUTIQueue.h"
#include "textimport/UTIJobStates.h"
#include "textimport/ui/CHQDQDocumentWindow.h"
#include "textimport/ui/CUTIDocumentWindow.h"
#include "textimport/ui/CUTIProgressWindow.h"
#include "textimport/ui/CUTIResultsWindow.h"
#include "ui/BWindow.h"
#include "ui/ScreenFit.h"
#include "ui/WindowFrame.h"

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <algorithm>

namespace vexil {

namespace {

BWindowController* BringToFront(BWindowController* controller)
{
    BWindow window(controller->GetWindowRef());
    window.Select();
    window.Show();
    return controller;
}

} // namespace

BWindowController* ShowUTIJobWindow(int32_t jobID, int32_t queueState)
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    const CUTIQueue::JobPlace place = queue.FindJob(jobID);
    if (place.completed)
    {
        if (CUTIResultsWindow* open = CUTIResultsWindow::FindForJob(jobID))
            return BringToFront(open);
        return new CUTIResultsWindow(jobID);
    }
    const int32_t index = place.pendingIndex;
    if (index < 0)
        return nullptr;
    if (queue.JobHasKind(jobID, kUTIJobDQDocument | kUTIJobHQDocument))
    {
        if (CHQDQDocumentWindow* open = CHQDQDocumentWindow::FindForJob(jobID))
            return BringToFront(open);
        return new CHQDQDocumentWindow(jobID);
    }
    if (index > 0 || queueState == kUTIStatePaused)
    {
        if (CUTIDocumentWindow* open = CUTIDocumentWindow::FindForJob(jobID))
            return BringToFront(open);
        return new CUTIDocumentWindow(jobID);
    }
    if (CUTIProgressWindow* open = CUTIProgressWindow::FindForJob(jobID))
        return BringToFront(open);
    return new CUTIProgressWindow(jobID);
}

namespace {

// How long a window takes to change its size.
constexpr double kTransitionSeconds = 0.2;

// r (structure bounds) moved inside the screen's free area and, where it is larger, cut
// to it at the bottom and right (the report inside scrolls).
Rect KeptOnScreen(BWindowController& controller, Rect r)
{
    // Clear of the docked panels where the window fits beside them; else within the
    // whole screen, over them, rather than pushed off its place.
    const Rect free = controller.GetFreeScreenRect(false);
    const Rect screen =
        r.right - r.left <= free.right - free.left ? free : controller.GetAvailableScreenBounds();
    const auto shift = [](int16_t low, int16_t high, int16_t areaLow, int16_t areaHigh) {
        int32_t d = 0;
        if (high > areaHigh)
            d = areaHigh - high;
        if (low + d < areaLow)
            d = areaLow - low;
        return int16_t(d);
    };
    const int16_t dh = shift(r.left, r.right, screen.left, screen.right);
    const int16_t dv = shift(r.top, r.bottom, screen.top, screen.bottom);
    return Rect{int16_t(r.top + dv), int16_t(r.left + dh), std::min(int16_t(r.bottom + dv), screen.bottom),
                std::min(int16_t(r.right + dh), screen.right)};
}

} // namespace

void TransitionUTIWindow(BWindowController& controller, const Rect& content)
{
    // The frame around the content stays as it is.
    const Rect outer = controller.GetWindowBounds(kWindowStructureRgn);
    const Rect inner = controller.GetWindowBounds(kWindowContentRgn);
    const Rect structure{int16_t(content.top - (inner.top - outer.top)), int16_t(content.left - (inner.left - outer.left)),
                         int16_t(content.bottom + (outer.bottom - inner.bottom)),
                         int16_t(content.right + (outer.right - inner.right))};
    const Rect kept = KeptOnScreen(controller, structure);
    BWindow window(controller.GetWindowRef());
    if (!controller.GetWindowRef()->isVisible() || !KnownFrameMargins(controller.GetWindowRef()).has_value())
    {
        // Nothing to watch yet: the window opens at its place and size. Before the
        // window manager has framed it, the window reads back any frame rectangle
        // waiting as its content: the new content keeps its own size, the frame to
        // come around it.
        const int16_t dv = int16_t(kept.top - structure.top);
        const int16_t dh = int16_t(kept.left - structure.left);
        PlaceContent(controller.GetWindowRef(),
                     QRect(QPoint(content.left + dh, content.top + dv),
                           QSize(content.right - content.left, content.bottom - content.top)));
        // With that frame, a report taller than the screen is cut to it as above.
        KeepWholeOnScreen(controller.GetWindowRef());
        return;
    }
    // Offscreen nobody watches: the form changes at once, as the hand-over expects.
    const bool watched = QGuiApplication::platformName() != QLatin1String("offscreen");
    window.TransitionToBounds(kept, false, watched ? kTransitionSeconds : 0);
}

} // namespace vexil
