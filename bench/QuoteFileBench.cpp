// Opening and reading quote files: one file of 10,000 lines (one block read, one
// byte-swap pass) against a plain memcpy of the same bytes, and every file of a
// generated tree (VEXIL_QUOTE_TREE_SCALE, default 200 tickers x 10 years), on one
// thread and shared out over every core. Argument 1 reads every file into one
// CQuoteFile per thread, reusing its lines' storage as the read cache does; 0
// reads each into a new one. A mapped read of the same file is timed beside them.
// The tree is also opened through the read cache, as a scan's workers open it, on
// one thread and on every core: the ratio of the two to the core count shows what
// the cache still makes the threads wait for.

#include "bench/QuoteTreeGenerator.h"
#include "foundation/BFile.h"
#include "foundation/MainLoop.h"
#include "foundation/WorkerPool.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuotesDatabase.h"
#include "tests/foundation/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A scratch folder removed when the benchmark ends.
struct Scratch
{
    fs::path folder = fs::temp_directory_path() / ("vexil-quotebench-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(folder); }
    ~Scratch() { fs::remove_all(folder); }
};

// 10,000 weekday lines (about 38 years).
CQuoteFile TenThousandLines()
{
    CQuoteFile file = vexil::bench::MakeQuoteFile(MakeTickerIDFromText(BCFString("BENCH"), 1), 39, 7);
    file.lines.GetLines().items.resize(10000);
    return file;
}

// One file read into kept (reuse) or into a new CQuoteFile.
void ReadInto(const fs::path& path, bool reuse, CQuoteFile& kept)
{
    BFile file(path);
    if (reuse) {
        kept.StreamIn(file);
        benchmark::DoNotOptimize(kept.lines.GetCount());
        return;
    }
    CQuoteFile quotes(file);
    benchmark::DoNotOptimize(quotes.lines.GetCount());
}

void ReadOneQuoteFile(benchmark::State& state)
{
    Scratch scratch;
    const fs::path path = scratch.folder / "BENCH";
    vexil::bench::WriteGeneratedFile(TenThousandLines(), path);
    const int64_t bytes = int64_t(fs::file_size(path));
    const bool reuse = state.range(0) != 0;
    CQuoteFile kept;
    for (auto _ : state)
        ReadInto(path, reuse, kept);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(ReadOneQuoteFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#if defined(__x86_64__) && !defined(__SSSE3__) && !defined(__clang__)
#define VX_BENCH_SWAP_CLONES __attribute__((target_clones("ssse3", "default")))
#else
#define VX_BENCH_SWAP_CLONES
#endif

// words 8-byte words of from byte-swapped into to (from == to swaps in place),
// built for the processors the quote lines' own swap is built for.
VX_BENCH_SWAP_CLONES void SwapWordsInto(uint64_t* to, const char* from, size_t words)
{
    for (size_t k = 0; k < words; ++k) {
        uint64_t word;
        std::memcpy(&word, from + 8 * k, sizeof word);
        to[k] = __builtin_bswap64(word);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VX_BENCH_HAS_AVX2_SWAP 1
using BenchWideBytes = uint8_t __attribute__((vector_size(32)));

// SwapWordsInto in 32-byte vectors: four words per shuffle.
__attribute__((target("avx2"))) void SwapWordsWide(uint64_t* to, const char* from, size_t words)
{
    size_t k = 0;
    for (; k + 4 <= words; k += 4) {
        BenchWideBytes v;
        std::memcpy(&v, from + 8 * k, sizeof v);
#if defined(__clang__)
        v = __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 23, 22, 21, 20, 19,
                                    18, 17, 16, 31, 30, 29, 28, 27, 26, 25, 24);
#else
        v = __builtin_shuffle(v, BenchWideBytes{7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 23, 22, 21, 20,
                                                19, 18, 17, 16, 31, 30, 29, 28, 27, 26, 25, 24});
#endif
        std::memcpy(to + k, &v, sizeof v);
    }
    for (; k < words; ++k) {
        uint64_t word;
        std::memcpy(&word, from + 8 * k, sizeof word);
        to[k] = __builtin_bswap64(word);
    }
}
#endif

// A block of 2 MiB on a 2 MiB boundary, the kernel asked to back it with a huge
// page, first touched at once.
class HugePageBlock
{
public:
    static constexpr size_t kHugePage = size_t(2) << 20;
    HugePageBlock()
    {
        mMapped = ::mmap(nullptr, 2 * kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mMapped == MAP_FAILED)
            return;
        const uintptr_t at = (reinterpret_cast<uintptr_t>(mMapped) + kHugePage - 1) & ~(kHugePage - 1);
        mBlock = reinterpret_cast<char*>(at);
        ::madvise(mBlock, kHugePage, MADV_HUGEPAGE);
        std::memset(mBlock, 0, kHugePage);
    }
    ~HugePageBlock()
    {
        if (mMapped != MAP_FAILED)
            ::munmap(mMapped, 2 * kHugePage);
    }
    HugePageBlock(const HugePageBlock&) = delete;
    HugePageBlock& operator=(const HugePageBlock&) = delete;
    char* Get() const { return mBlock; }

private:
    void* mMapped = MAP_FAILED;
    char* mBlock = nullptr;
};

// The same file mapped (pages populated at once) and its lines byte-swapped
// straight from the mapping into a reused buffer: the read without the kernel's
// copy. Kept to weigh the two on each machine: where setting up and tearing down
// page tables is dear (a virtual machine with paravirtual paging), it costs many
// times the read.
void MappedReadForComparison(benchmark::State& state)
{
    Scratch scratch;
    const fs::path path = scratch.folder / "BENCH";
    vexil::bench::WriteGeneratedFile(TenThousandLines(), path);
    const size_t bytes = size_t(fs::file_size(path));
    const size_t lineBytes = (bytes - size_t(vexil::kQuoteFileHeaderSize)) / 8 * 8;
    std::vector<uint64_t> lines(lineBytes / 8);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            state.SkipWithError("open");
            break;
        }
        void* const mapped = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        ::close(fd);
        if (mapped == MAP_FAILED) {
            state.SkipWithError("mmap");
            break;
        }
        const char* from = static_cast<const char*>(mapped) + vexil::kQuoteFileHeaderSize;
        SwapWordsInto(lines.data(), from, lines.size());
        ::munmap(mapped, size_t(st.st_size));
        benchmark::DoNotOptimize(lines.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(MappedReadForComparison)->Unit(benchmark::kMicrosecond);

// The parts of a quote file's read, each alone, on the same file as
// ReadOneQuoteFile, to show where its time goes against memcpy:
// 0: the kernel's copy alone, the whole file read into a reused buffer (no swap);
// 1: as 0 after posix_fadvise(SEQUENTIAL) on every open;
// 2: read in chunks of range(1) KB into a reused buffer small enough to stay in
//    the caches, each chunk byte-swapped from there into reused lines (the swap
//    being the one pass over the lines' memory);
// 3: one read into the lines, then the swap over them in place (the product's way);
// 4: a system call alone: a 1-byte read of the open file, range(1) per open;
// 5: the swap alone, over the lines in place, without opening the file;
// 6: as 3, the lines in a 2 MiB block the kernel is asked to back with one huge
//    page (fewer TLB misses for the kernel's copy and the swap);
// 7: as 0 into that huge-page block;
// 8: read in slices of range(1) KB straight into the lines, each slice swapped
//    in place right after its read, while it is still in the core's caches;
// 9: as 3 with the swap in 32-byte vectors (processors with AVX2 only);
// 10: as 5 with that swap;
// 11: as 3 after readahead() of the whole file on every open;
// 12: as 3, the file opened with O_NOATIME.
void QuoteReadParts(benchmark::State& state)
{
    Scratch scratch;
    const fs::path path = scratch.folder / "BENCH";
    vexil::bench::WriteGeneratedFile(TenThousandLines(), path);
    const size_t bytes = size_t(fs::file_size(path));
    const size_t head = size_t(vexil::kQuoteFileHeaderSize);
    const size_t lineWords = (bytes - head) / 8;
    const int variant = int(state.range(0));
    const size_t chunk = size_t(std::max<int64_t>(state.range(1), 1)) << 10;
    std::vector<uint64_t> lines(lineWords + chunk / 8 + 1);
    std::vector<char> buffer(variant == 2 ? chunk : bytes + 8);
    std::unique_ptr<HugePageBlock> huge;
    uint64_t* into = lines.data();
    char* readInto = buffer.data();
    if (variant == 6 || variant == 7) {
        huge = std::make_unique<HugePageBlock>();
        if (huge->Get() == nullptr || bytes + 8 > HugePageBlock::kHugePage) {
            state.SkipWithError("huge page block");
            return;
        }
        into = reinterpret_cast<uint64_t*>(huge->Get());
        readInto = huge->Get();
    }
#if defined(VX_BENCH_HAS_AVX2_SWAP)
    const bool wide = variant == 9 || variant == 10;
    if (wide && !__builtin_cpu_supports("avx2")) {
        state.SkipWithError("no AVX2");
        return;
    }
#else
    if (variant == 9 || variant == 10) {
        state.SkipWithError("no AVX2");
        return;
    }
    const bool wide = false;
#endif
    const auto swapInPlace = [&](uint64_t* at, size_t words) {
#if defined(VX_BENCH_HAS_AVX2_SWAP)
        if (wide) {
            SwapWordsWide(at, reinterpret_cast<const char*>(at), words);
            return;
        }
#endif
        SwapWordsInto(at, reinterpret_cast<const char*>(at), words);
    };
    const int flags = O_RDONLY | O_CLOEXEC | (variant == 12 ? O_NOATIME : 0);
    int64_t calls = 0;
    for (auto _ : state) {
        if (variant == 5 || variant == 10) {
            swapInPlace(into, lineWords);
            benchmark::DoNotOptimize(into);
            benchmark::ClobberMemory();
            continue;
        }
        const int fd = ::open(path.c_str(), flags);
        if (fd < 0) {
            state.SkipWithError("open");
            break;
        }
        switch (variant) {
        case 0:
        case 1:
        case 7:
            if (variant == 1)
                ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
            benchmark::DoNotOptimize(::pread(fd, readInto, bytes, 0));
            break;
        case 8: {
            char headBytes[512];
            benchmark::DoNotOptimize(::pread(fd, headBytes, head, 0));
            char* const to = reinterpret_cast<char*>(into);
            for (size_t done = 0; done < lineWords * 8;) {
                const ssize_t got = ::pread(fd, to + done, std::min(chunk, lineWords * 8 - done), off_t(head + done));
                if (got <= 0)
                    break;
                swapInPlace(reinterpret_cast<uint64_t*>(to + done), size_t(got) / 8);
                done += size_t(got);
            }
            break;
        }
        case 2: {
            size_t done = 0;
            char* const to = reinterpret_cast<char*>(lines.data());
            benchmark::DoNotOptimize(::pread(fd, buffer.data(), head, 0));
            for (off_t at = off_t(head); done < lineWords * 8;) {
                const ssize_t got = ::pread(fd, buffer.data(), std::min(chunk, lineWords * 8 - done), at);
                if (got <= 0)
                    break;
                SwapWordsInto(reinterpret_cast<uint64_t*>(to + done), buffer.data(), size_t(got) / 8);
                done += size_t(got);
                at += got;
            }
            break;
        }
        case 3:
        case 6:
        case 9:
        case 11:
        case 12: {
            if (variant == 11)
                ::readahead(fd, 0, bytes);
            char headBytes[512];
            struct iovec parts[2] = {{headBytes, head}, {into, lineWords * 8}};
            benchmark::DoNotOptimize(::preadv(fd, parts, 2, 0));
            swapInPlace(into, lineWords);
            break;
        }
        default:
            for (int64_t c = 0; c < state.range(1); ++c)
                benchmark::DoNotOptimize(::pread(fd, buffer.data(), 1, off_t(c)));
            calls += state.range(1);
            break;
        }
        ::close(fd);
        benchmark::DoNotOptimize(into);
        benchmark::ClobberMemory();
    }
    if (variant == 4)
        state.counters["calls"] = double(calls);
    else
        state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(QuoteReadParts)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 64})
    ->Args({2, 128})
    ->Args({2, 256})
    ->Args({3, 0})
    ->Args({4, 1})
    ->Args({4, 101})
    ->Args({5, 0})
    ->Args({6, 0})
    ->Args({7, 0})
    ->Args({8, 32})
    ->Args({8, 64})
    ->Args({9, 0})
    ->Args({10, 0})
    ->Args({11, 0})
    ->Args({12, 0})
    ->Unit(benchmark::kMicrosecond);

// memcpy of the 10,000-line file's bytes. Argument 0 copies from one source,
// which stays in the caches; 1 takes the next of 128 sources (72 MB, more than
// the last-level cache) each time, so the source comes from memory as a file's
// page-cache pages do when they were last read long ago.
void MemcpyBaseline(benchmark::State& state)
{
    const size_t bytes = 253 + 10000 * 56;
    const size_t sources = state.range(0) != 0 ? 128 : 1;
    const std::vector<char> from(bytes * sources, 'x');
    std::vector<char> to(bytes);
    size_t next = 0;
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data() + next * bytes, bytes);
        next = next + 1 == sources ? 0 : next + 1;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(MemcpyBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void ReadGeneratedTree(benchmark::State& state)
{
    Scratch scratch;
    vexil::bench::GenerateQuoteTree(scratch.folder, vexil::bench::GetQuoteTreeScale());
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(scratch.folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    int64_t bytes = 0;
    for (const fs::path& path : files)
        bytes += int64_t(fs::file_size(path));
    const bool reuse = state.range(0) != 0;
    CQuoteFile kept;
    for (auto _ : state)
        for (const fs::path& path : files)
            ReadInto(path, reuse, kept);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(ReadGeneratedTree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ReadGeneratedTreeAllCores(benchmark::State& state)
{
    Scratch scratch;
    vexil::bench::GenerateQuoteTree(scratch.folder, vexil::bench::GetQuoteTreeScale());
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(scratch.folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    int64_t bytes = 0;
    for (const fs::path& path : files)
        bytes += int64_t(fs::file_size(path));
    const auto cores = unsigned(vexil::WorkerPool::GetCoreCount());
    const bool reuse = state.range(0) != 0;
    for (auto _ : state) {
        std::atomic<size_t> next{0};
        std::vector<std::thread> workers;
        for (unsigned c = 0; c < cores; ++c)
            workers.emplace_back([&] {
                CQuoteFile kept;
                for (size_t i = next++; i < files.size(); i = next++)
                    ReadInto(files[i], reuse, kept);
            });
        for (std::thread& worker : workers)
            worker.join();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(ReadGeneratedTreeAllCores)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The generated tree in a workspace of its own, the quote database open on it.
class CachedQuoteTree
{
public:
    CachedQuoteTree()
    {
        vexil::SetMainLoop(&mLoop);
        const vexil::bench::QuoteTreeScale scale = vexil::bench::GetQuoteTreeScale();
        vexil::bench::GenerateQuoteTree(GetDataFolders().quotes, scale);
        CreateQuotesDatabase();
        CVadovuRurozeDB::GetVadovuRurozeDB().Rebuild();
        for (int32_t i = 0; i < scale.tickers; ++i)
            tickers.push_back(vexil::bench::GeneratedTicker(i));
    }
    ~CachedQuoteTree()
    {
        DisposeQuotesDatabase();
        vexil::SetMainLoop(nullptr);
    }

    std::vector<CTickerID> tickers;

private:
    vexil::test::ScopedTestEnvironment mEnvironment;
    vexil::ManualMainLoop mLoop;
};

// Every file of the tree opened through the read cache and let go, on the
// argument's threads (0: one per core), each thread taking the next file.
void OpenTreeThroughCache(benchmark::State& state)
{
    CachedQuoteTree tree;
    const unsigned threads =
        state.range(0) > 0 ? unsigned(state.range(0)) : unsigned(vexil::WorkerPool::GetCoreCount());
    int64_t bytes = 0;
    for (const CTickerID& ticker : tree.tickers) {
        const QFileReadHandle file(ticker);
        bytes += vexil::kQuoteFileHeaderSize + int64_t(file->lines.GetCount()) * int64_t(sizeof(CQuoteLineRec));
    }
    for (auto _ : state) {
        std::atomic<size_t> next{0};
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                for (size_t i = next++; i < tree.tickers.size(); i = next++) {
                    const QFileReadHandle file(tree.tickers[i]);
                    benchmark::DoNotOptimize(file->lines.GetCount());
                }
            });
        for (std::thread& worker : workers)
            worker.join();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["threads"] = double(threads);
}
BENCHMARK(OpenTreeThroughCache)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

#undef VX_BENCH_SWAP_CLONES
