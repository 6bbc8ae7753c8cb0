#pragma once
// A reader's hold on the shared quote file of one ticker, taken through the read
// cache and given back when the holder lets go or ends.

#include "quotes/CQuoteFile.h"
#include "quotes/CTickerID.h"

class QFileReadHandle
{
public:
    // Holds nothing.
    QFileReadHandle() = default;
    // Opens the ticker through the cache (2000101 when unlisted, read errors pass).
    explicit QFileReadHandle(const CTickerID& ticker);
    // Releases the file held.
    ~QFileReadHandle();
    QFileReadHandle(const QFileReadHandle&) = delete;
    QFileReadHandle& operator=(const QFileReadHandle&) = delete;

    // Releases the file held, then opens ticker; on failure nothing is held.
    void Open(const CTickerID& ticker);
    // Releases the file held; then nothing is held.
    void Release();

    // The file held, or nullptr; read only and never changed while held.
    const CQuoteFile* GetFile() const { return mFile; }
    const CQuoteFile* operator->() const { return mFile; }

private:
    const CQuoteFile* mFile = nullptr;
};
