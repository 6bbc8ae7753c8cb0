#include "textimport/ui/UTIJobWindows.h"

#include "textimport/CUTIQueue.h"
#include "textimport/UTIJobStates.h"
#include "textimport/ui/CHQDQDocumentWindow.h"
#include "textimport/ui/CUTIDocumentWindow.h"
#include "textimport/ui/CUTIProgressWindow.h"
#include "textimport/ui/CUTIResultsWindow.h"
#include "ui/BWindow.h"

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
    if (queue.CompletedJobExists(jobID))
    {
        if (CUTIResultsWindow* open = CUTIResultsWindow::FindForJob(jobID))
            return BringToFront(open);
        return new CUTIResultsWindow(jobID);
    }
    const int32_t index = queue.FindPendingJob(jobID);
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

void KeepUTIWindowOnScreen(BWindowController& controller)
{
    const Rect screen = controller.GetFreeScreenRect(false);
    Rect r = controller.GetWindowBounds(32);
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
    if (dh == 0 && dv == 0)
        return;
    r = Rect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
    controller.SetWindowBounds(r, 32);
}

} // namespace vexil
