/*
 * Collects text that several workers write at once and hands it out in item order. Each worker
 * fills blocks of its own: GetRoom gives it space, Commit records what was written as a piece of
 * an item, and the pieces are views into the blocks, not copies. Finish fixes how many items count
 * and their total size, which ForEachPiece and ToString then rely on. Start recycles the blocks
 * for the next run, so views from the run before must no longer be used.
 */
#include "scans/BatchExportText.h"

#include "foundation/StreamingStores.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace vexil {

namespace {
// Large enough that a security's lines seldom span two blocks.
constexpr size_t kBlockBytes = size_t(4) << 20;

} // namespace

// A block mapped with its pages already present: a new block is written from end
// to end at once, and taking its pages one fault at a time cost more than
// formatting them.
struct BatchExportText::Block
{
public:
    explicit Block(size_t size) : mSize(size)
    {
        void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (bytes == MAP_FAILED)
            throw std::bad_alloc();
        mBytes = static_cast<char*>(bytes);
    }
    ~Block() { munmap(mBytes, mSize); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    char* GetBytes() const { return mBytes; }
    size_t GetSize() const { return mSize; }

private:
    char* mBytes = nullptr;
    size_t mSize;
};

// One worker's writing position. Both pointers start null, which leaves zero bytes of room and
// makes the first GetRoom of a run take a block.
struct BatchExportText::Worker
{
    std::vector<std::unique_ptr<Block>> blocks;   // this run's, in order
    char* cursor = nullptr;
    char* end = nullptr;
};

BatchExportText::BatchExportText() = default;
BatchExportText::~BatchExportText() = default;

void BatchExportText::Start(int32_t workerCount, int32_t itemCount)
{
    while (int32_t(mWorkers.size()) < workerCount)
        mWorkers.push_back(std::make_unique<Worker>());
    // Every worker is emptied, including those beyond workerCount, so that no block stays tied to
    // an earlier run. The spare list is filled without its lock here, so no worker may be writing.
    for (const std::unique_ptr<Worker>& worker : mWorkers)
    {
        for (std::unique_ptr<Block>& block : worker->blocks)
            mSpare.push_back(std::move(block));
        worker->blocks.clear();
        worker->cursor = worker->end = nullptr;
    }
    for (std::vector<std::string_view>& pieces : mPieces)
        pieces.clear();
    mPieces.resize(size_t(std::max(itemCount, 0)));
    mItemCount = 0;
    mSize = 0;
}

std::unique_ptr<BatchExportText::Block> BatchExportText::TakeBlock(size_t minBytes)
{
    {
        // The lock covers only the search of the shared spares; mapping a new block happens after
        // it is released, so workers don't wait on each other for that.
        const std::lock_guard<std::mutex> lock(mSpareLock);
        const auto spare = std::find_if(mSpare.begin(), mSpare.end(), [minBytes](const std::unique_ptr<Block>& block) {
            return block->GetSize() >= minBytes;
        });
        if (spare != mSpare.end())
        {
            std::unique_ptr<Block> block = std::move(*spare);
            mSpare.erase(spare);
            return block;
        }
    }
    return std::make_unique<Block>(std::max(kBlockBytes, minBytes));
}

char* BatchExportText::GetRoom(int32_t worker, size_t minBytes, char** limit)
{
    Worker& w = *mWorkers[size_t(worker)];
    // What is left of the old block is given up, since room must be contiguous: with 100 bytes
    // left and 300 asked for, a new block is taken.
    if (size_t(w.end - w.cursor) < minBytes)
    {
        w.blocks.push_back(TakeBlock(minBytes));
        w.cursor = w.blocks.back()->GetBytes();
        w.end = w.cursor + w.blocks.back()->GetSize();
    }
    *limit = w.end;
    return w.cursor;
}

size_t BatchExportText::GetHeldBytes() const
{
    size_t bytes = 0;
    for (const std::unique_ptr<Block>& block : mSpare)
        bytes += block->GetSize();
    for (const std::unique_ptr<Worker>& worker : mWorkers)
        for (const std::unique_ptr<Block>& block : worker->blocks)
            bytes += block->GetSize();
    return bytes;
}

void BatchExportText::Commit(int32_t worker, int32_t item, char* end)
{
    Worker& w = *mWorkers[size_t(worker)];
    if (end == w.cursor)
        return;
    // No lock guards an item's pieces, so two workers must not commit to the same item at once.
    // Commits of 300 and 200 bytes back to back make one piece of 500; another item's commit in
    // between leaves two.
    std::vector<std::string_view>& pieces = mPieces[size_t(item)];
    // A piece that goes on where the item's last one ended grows that one.
    if (!pieces.empty() && pieces.back().data() + pieces.back().size() == w.cursor)
        pieces.back() = std::string_view(pieces.back().data(), size_t(end - pieces.back().data()));
    else
        pieces.emplace_back(w.cursor, size_t(end - w.cursor));
    w.cursor = end;
}

void BatchExportText::Append(int32_t worker, int32_t item, const char* bytes, size_t size)
{
    if (size == 0)
        return;
    char* limit = nullptr;
    char* room = GetRoom(worker, size, &limit);
    StreamCopy(room, bytes, size);
    // The streamed stores are ordered before whatever the worker stores next (its
    // item's end), so the thread that joins the text sees them.
    StreamFence();
    Commit(worker, item, room + size);
}

void BatchExportText::DropItem(int32_t item)
{
    // Only the views go; the bytes stay in their block until Start recycles it.
    mPieces[size_t(item)].clear();
}

void BatchExportText::Finish(int32_t itemCount)
{
    mItemCount = std::clamp(itemCount, 0, int32_t(mPieces.size()));
    mSize = 0;
    for (int32_t i = 0; i < mItemCount; ++i)
        for (std::string_view piece : mPieces[size_t(i)])
            mSize += piece.size();
}

void BatchExportText::ForEachPiece(const std::function<void(std::string_view)>& write) const
{
    for (int32_t i = 0; i < mItemCount; ++i)
        for (std::string_view piece : mPieces[size_t(i)])
            write(piece);
}

std::string BatchExportText::ToString() const
{
    std::string text;
    text.reserve(mSize);
    ForEachPiece([&text](std::string_view piece) { text += piece; });
    return text;
}

} // namespace vexil
