#pragma once
// The text of an export run as the pieces the workers wrote, in list order. Each
// worker writes into blocks of its own; a run's blocks stay allocated and serve
// the next run whichever worker then needs them, so a run neither copies the
// text into one string nor touches fresh memory twice; the file is written
// piece by piece.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vexil {

class BatchExportText
{
public:
    BatchExportText();
    ~BatchExportText();
    BatchExportText(const BatchExportText&) = delete;
    BatchExportText& operator=(const BatchExportText&) = delete;

    // Empties the text for a run of itemCount items written by workerCount
    // workers; the blocks of earlier runs are kept for reuse.
    void Start(int32_t workerCount, int32_t itemCount);

    // On worker: at least minBytes of room to write into, ending at *limit.
    char* GetRoom(int32_t worker, size_t minBytes, char** limit);
    // On worker: the bytes from the last room's start to end become the next
    // piece of item.
    void Commit(int32_t worker, int32_t item, char* end);
    // On worker: size bytes made elsewhere appended to item as by GetRoom and
    // Commit, stored past the caches, which a text this large would only evict.
    void Append(int32_t worker, int32_t item, const char* bytes, size_t size);
    // On worker: item's pieces are dropped (its bytes stay unused).
    void DropItem(int32_t item);
    // After the run: only items 0 .. itemCount - 1 belong to the text.
    void Finish(int32_t itemCount);

    size_t GetSize() const { return mSize; }
    // The bytes of every block held, in use or kept for the next run.
    size_t GetHeldBytes() const;
    bool IsEmpty() const { return mSize == 0; }
    // Calls write with each piece in order.
    void ForEachPiece(const std::function<void(std::string_view)>& write) const;
    // The whole text in one string (tests and small exports).
    std::string ToString() const;

private:
    struct Worker;

    struct Block;
    // A kept block of at least minBytes, else a new one; on any worker.
    std::unique_ptr<Block> TakeBlock(size_t minBytes);

    std::vector<std::unique_ptr<Worker>> mWorkers;
    // Blocks of earlier runs not yet taken in this one. Workers' shares of the
    // text change from run to run, so kept blocks are shared rather than each
    // worker's own: one worker's spare block serves another's larger share.
    std::mutex mSpareLock;
    std::vector<std::unique_ptr<Block>> mSpare;
    std::vector<std::vector<std::string_view>> mPieces;   // per item
    int32_t mItemCount = 0;
    size_t mSize = 0;
};

} // namespace vexil
