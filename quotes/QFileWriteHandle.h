#pragma once
// The writer task's private copy of one quote file. Unless the write-back flag
// was cleared, the copy is written back to its ticker's path when the handle ends,
// and the cached file of the ticker turns stale.

#include "quotes/CQuoteFile.h"
#include "quotes/CTickerID.h"

#include <cstdint>
#include <memory>

class QFileWriteHandle
{
public:
    // A private copy of the listed ticker's file (2000101 when unlisted); write-back on.
    explicit QFileWriteHandle(const CTickerID& ticker);
    // Writes the copy back when the flag is set. A write error passes on, except
    // while another exception is already leaving the handler (then it is dropped).
    ~QFileWriteHandle() noexcept(false);
    QFileWriteHandle(const QFileWriteHandle&) = delete;
    QFileWriteHandle& operator=(const QFileWriteHandle&) = delete;

    // The private copy, free to change.
    CQuoteFile& GetFile() { return *mFile; }
    uint8_t GetWriteBack() const { return mWriteBack; }
    // 0: nothing is written when the handle ends.
    void SetWriteBack(uint8_t writeBack) { mWriteBack = writeBack; }
    // Writes the copy now (without the cache's lock; the write replaces the file
    // at once, so readers see the old or the new file), marks the ticker stale,
    // then sets the write-back flag to newWriteBack.
    void Flush(uint8_t newWriteBack);

private:
    std::unique_ptr<CQuoteFile> mFile;
    uint8_t mWriteBack = 1;
    int mUncaughtAtStart;
};
