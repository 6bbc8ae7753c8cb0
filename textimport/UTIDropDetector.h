#pragma once
// Tells dropped files apart off the main thread: each becomes a text file with the
// settings it will import under (the default saved settings and its own header), an
// HQ/DQ quote document, or nothing to import (a folder among them). Results come
// back in drop order, so the main thread enqueues jobs in the order the user
// dropped the files without reading a single file itself.

#include "foundation/BCFString.h"
#include "textimport/CUTISettingsRec.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace vexil {

struct UTIDroppedFile
{
    enum class Kind
    {
        None,
        Text,
        Document,
    };
    std::filesystem::path file;
    Kind kind = Kind::None;
    BCFString settingsName{""};   // Text: the settings to import under
    CUTISettingsRec settings;
};

// What the file is; a text file's settings prepared as the queue would.
UTIDroppedFile DetectDroppedFile(const std::filesystem::path& file);

class UTIDropDetector
{
public:
    UTIDropDetector() = default;
    // Stops the thread after the file it is looking at.
    ~UTIDropDetector();
    UTIDropDetector(const UTIDropDetector&) = delete;
    UTIDropDetector& operator=(const UTIDropDetector&) = delete;

    // Queues files behind those already waiting (main thread).
    void Add(std::vector<std::filesystem::path> files);
    // The detected files at the front, in drop order, at most max (main thread).
    std::vector<UTIDroppedFile> TakeReady(size_t max);
    // Files waiting or detected but not yet taken.
    bool IsBusy();

private:
    void Run();

    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::filesystem::path> mWaiting;
    std::deque<UTIDroppedFile> mReady;
    size_t mToReserve = 0;   // queue room still to make for files added
    bool mWorking = false;
    bool mStop = false;
    std::thread mThread;
};

} // namespace vexil
