/*
 * Matches each quote file opened in the read cache with one release.
 */
#include "quotes/QFileReadHandle.h"

#include "quotes/QFileReadCache.h"

#include <utility>

QFileReadHandle::QFileReadHandle(const CTickerID& ticker)
{
    Open(ticker);
}

QFileReadHandle::~QFileReadHandle()
{
    Release();
}

void QFileReadHandle::Open(const CTickerID& ticker)
{
    Release();
    mFile = QFileReadCache::GetQFileReadCache().OpenQuoteFile(ticker);
}

void QFileReadHandle::Release()
{
    // The member is emptied before the call, so a second Release finds nothing to give back.
    if (const CQuoteFile* file = std::exchange(mFile, nullptr))
        QFileReadCache::GetQFileReadCache().ReleaseQuoteFile(file);
}
