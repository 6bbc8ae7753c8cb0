/*
 * Copies a quote file out of the cache for changing and hands the copy back when the handle ends,
 * or writes it earlier through Flush.
 */
#include "quotes/QFileWriteHandle.h"

#include "foundation/BFile.h"
#include "quotes/QFileReadCache.h"

#include <exception>
#include <utility>

QFileWriteHandle::QFileWriteHandle(const CTickerID& ticker)
    : mFile(QFileReadCache::GetQFileReadCache().ReadQuoteFileCopy(ticker)),
      mUncaughtAtStart(std::uncaught_exceptions())
{
}

QFileWriteHandle::~QFileWriteHandle() noexcept(false)
{
    QFileReadCache& cache = QFileReadCache::GetQFileReadCache();
    // A handle made while an exception was already in flight starts at 1; still 1 here means no
    // new one, so write errors pass on.
    if (std::uncaught_exceptions() > mUncaughtAtStart) {
        try {
            cache.WriteQuoteFileCopy(std::move(mFile), mWriteBack != 0);
        } catch (...) {
            // The exception already on its way is the one the handler reports.
        }
        return;
    }
    cache.WriteQuoteFileCopy(std::move(mFile), mWriteBack != 0);
}

void QFileWriteHandle::Flush(uint8_t newWriteBack)
{
    QFileReadCache& cache = QFileReadCache::GetQFileReadCache();
    BFile file;
    cache.GetQuoteFileRef(mFile->spec.ticker, file);
    WriteQuoteFile(*mFile, file);
    cache.MarkStale(mFile->spec.ticker);
    // Set last, so a write that throws leaves the earlier flag for the destructor.
    mWriteBack = newWriteBack;
}
