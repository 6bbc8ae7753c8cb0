#include "textimport/ui/CUTIQueueWindow.h"

// The queue window's drags: files dropped in join the queue, rows dragged out carry
// their jobs' files.

#include "textimport/CUTIQueue.h"
#include "textimport/HQDQImportJob.h"
#include "ui/BTrashableDrag.h"
#include "ui/DragFlavors.h"

#include <QMimeData>
#include <QWidget>

#include <chrono>

namespace {

// A drop is refused when this many files hold nothing to import.
constexpr int32_t kRefuseAfter = 11;
// The main thread's share of one poll for enqueueing detected drops.
constexpr auto kEnqueueBudget = std::chrono::milliseconds(10);
// Files enqueued between two looks at the clock: small, so a slow disk or a busy
// machine overruns the budget by little.
constexpr size_t kEnqueueSlice = 16;
constexpr OSErr kDragRefused = -1857;

} // namespace

void CUTIQueueWindow::GetAcceptedDragFlavors(std::vector<OSType>& flavors)
{
    flavors.push_back(kFlavorFile);
}

void CUTIQueueWindow::GetDragHiliteRect(Rect& rect)
{
    const QRect frame = mList.GetControlRef()->geometry();
    rect = Rect{int16_t(frame.top() - 2), int16_t(frame.left() - 10), int16_t(frame.bottom() + 1 + 2),
                int16_t(frame.right() + 1 + 10)};
}

OSStatus CUTIQueueWindow::DoBrowserAddDragItem(ControlRef browser, DragRef drag, void*, uint32_t item, bool* result)
{
    *result = false;
    const CUTIJobBrowserItem* row = browser == mList.GetControlRef() ? mList.GetRecord(item) : nullptr;
    if (row == nullptr)
        return 0;
    const CUTIJob job = CUTIQueue::GetQueue().GetJobByID(row->id);
    if (job.id == -1 || job.source.empty())
        return 0;
    auto* data = const_cast<QMimeData*>(drag);
    BDragRef dragRef(data);
    if (dragRef.AddFileFlavor(job.source, 1) != noErr || !std::filesystem::exists(job.source))
        return 0;
    BTrashableDrag::Begin(*data);
    *result = true;
    return 0;
}

OSStatus CUTIQueueWindow::DoBrowserPostProcessDrag(ControlRef browser, DragRef drag, uint32_t dragResult)
{
    if (browser == mList.GetControlRef() && BTrashableDrag::IsTrashDropLocation(drag, dragResult))
        RemoveSelectedJobs();
    return eventNotHandledErr;
}

OSErr CUTIQueueWindow::DoDragReceive(DragRef drag, uint32_t)
{
    const BDragRef dragRef(drag);
    std::vector<std::filesystem::path> files;
    for (uint16_t i = 1; i <= dragRef.CountItems(); ++i)
    {
        const DragItemRef item = dragRef.GetItemReference(i);
        if (dragRef.FindFlavor(kFlavorFile, item))
            for (std::filesystem::path& file : dragRef.GetItemFiles(item))
                files.push_back(std::move(file));
    }
    return ReceiveFiles(std::move(files)) > 0 ? noErr : kDragRefused;
}

int32_t CUTIQueueWindow::ReceiveFiles(std::vector<std::filesystem::path> files)
{
    // The first files are looked at here, so a drop of nothing useful is refused at
    // once; the rest are detected off the main thread and enqueued by the poll.
    int32_t taken = 0;
    size_t looked = 0;
    while (looked < files.size() && taken == 0)
    {
        if (mDrops.IsBusy())
            break;   // files of an earlier drop go first
        if (EnqueueDropped(vexil::DetectDroppedFile(files[looked++])))
            ++taken;
        else if (looked >= size_t(kRefuseAfter))
            return 0;
    }
    if (taken == 0 && looked == files.size())
        return 0;
    // The first poll shows the first file's row before the rest are enqueued.
    if (!mDrops.IsBusy())
        mPollsSinceListRefresh = kListRefreshPolls;
    const int32_t received = taken + int32_t(files.size() - looked);
    // Moved on, never copied: copying a path copies its parsed parts, and copying ten
    // thousand of them held the main thread for tens of milliseconds.
    files.erase(files.begin(), files.begin() + std::ptrdiff_t(looked));
    mDrops.Add(std::move(files));
    return received;
}

bool CUTIQueueWindow::EnqueueDropped(const vexil::UTIDroppedFile& file)
{
    try
    {
        switch (file.kind)
        {
        case vexil::UTIDroppedFile::Kind::Text:
            CUTIQueue::GetQueue().EnqueueJob(file.file, BCFString::FromUTF8(file.file.filename().string()),
                                             file.settingsName, file.settings, 0);
            return true;
        case vexil::UTIDroppedFile::Kind::Document:
            BuildImportJob(file.file, 0);
            return true;
        case vexil::UTIDroppedFile::Kind::None:
            return false;
        }
    }
    catch (...)
    {
        // A file the queue refuses is skipped; the others go on.
    }
    return false;
}

void CUTIQueueWindow::EnqueueDetectedDrops()
{
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < kEnqueueBudget)
    {
        const std::vector<vexil::UTIDroppedFile> ready = mDrops.TakeReady(kEnqueueSlice);
        if (ready.empty())
            return;
        for (const vexil::UTIDroppedFile& file : ready)
            EnqueueDropped(file);
    }
}
