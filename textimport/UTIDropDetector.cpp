#include "textimport/UTIDropDetector.h"

#include "foundation/BFile.h"
#include "textimport/CUTIQueue.h"
#include "textimport/CUTISpecsDB.h"
#include "textimport/HQDQImportJob.h"

#include <iterator>
#include <system_error>
#include <utility>

namespace vexil {

UTIDroppedFile DetectDroppedFile(const std::filesystem::path& file)
{
    UTIDroppedFile result;
    result.file = file;
    try
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            return result;
        BFile source(file);
        if (source.IsTextFile())
        {
            result.kind = UTIDroppedFile::Kind::Text;
            CUTIQueue::PrepareJobSettings(file, result.settingsName, result.settings);
        }
        else if (IsHQDQDocumentFile(source))
        {
            result.kind = UTIDroppedFile::Kind::Document;
        }
    }
    catch (...)
    {
        // A file that cannot be read is skipped like any other file of no use.
        result.kind = UTIDroppedFile::Kind::None;
    }
    return result;
}

UTIDropDetector::~UTIDropDetector()
{
    {
        std::lock_guard lock(mMutex);
        mStop = true;
    }
    mWake.notify_all();
    if (mThread.joinable())
        mThread.join();
}

void UTIDropDetector::Add(std::vector<std::filesystem::path> files)
{
    if (files.empty())
        return;
    // Made here, on the main thread, before the detector's thread reads them.
    CUTISpecsDB::GetDB();
    CUTIQueue::GetQueue();
    {
        std::lock_guard lock(mMutex);
        // Moved, not copied: a drop of thousands of files costs the main thread little.
        mWaiting.insert(mWaiting.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
        mToReserve += files.size();
    }
    if (!mThread.joinable())
        mThread = std::thread([this] { Run(); });
    mWake.notify_all();
}

std::vector<UTIDroppedFile> UTIDropDetector::TakeReady(size_t max)
{
    std::vector<UTIDroppedFile> taken;
    std::lock_guard lock(mMutex);
    while (!mReady.empty() && taken.size() < max)
    {
        taken.push_back(std::move(mReady.front()));
        mReady.pop_front();
    }
    return taken;
}

bool UTIDropDetector::IsBusy()
{
    std::lock_guard lock(mMutex);
    return mWorking || !mWaiting.empty() || !mReady.empty();
}

void UTIDropDetector::Run()
{
    std::unique_lock lock(mMutex);
    for (;;)
    {
        mWake.wait(lock, [this] { return mStop || !mWaiting.empty(); });
        if (mStop)
            return;
        if (const size_t more = std::exchange(mToReserve, 0); more > 0)
        {
            // Here rather than on the main thread, which then enqueues into room ready.
            lock.unlock();
            CUTIQueue::GetQueue().ReservePendingJobs(more);
            lock.lock();
            if (mStop)
                return;
        }
        const std::filesystem::path file = std::move(mWaiting.front());
        mWaiting.pop_front();
        mWorking = true;
        lock.unlock();
        UTIDroppedFile detected = DetectDroppedFile(file);
        lock.lock();
        mWorking = false;
        mReady.push_back(std::move(detected));
    }
}

} // namespace vexil
