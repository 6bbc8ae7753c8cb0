// Bulk reading and writing of quote-sized files through BFile: each file is
// written with one write and read with one read, with one byte-swap pass over
// its 56-byte big-endian lines. VEXIL_BENCH_FULL=1 runs the full size (1,000
// files of 10,000 lines); the default is 20 files so that a run takes seconds.

#include "foundation/BFile.h"
#include "foundation/StOpenForRead.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr int32_t kLinesPerFile = 10000;
constexpr int32_t kWordsPerLine = 14; // 56 bytes

int32_t FileCount()
{
    const char* full = std::getenv("VEXIL_BENCH_FULL");
    return full && *full == '1' ? 1000 : 20;
}

// A scratch folder removed when the benchmark ends.
struct Scratch
{
    fs::path folder = fs::temp_directory_path() / ("vexil-filebench-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(folder); }
    ~Scratch() { fs::remove_all(folder); }
};

void SwapWords(BVector<char>& bytes)
{
    auto* words = reinterpret_cast<uint32_t*>(bytes.data());
    const size_t n = size_t(bytes.size()) / 4;
    for (size_t i = 0; i < n; ++i)
        words[i] = __builtin_bswap32(words[i]);
}

BVector<char> Lines()
{
    BVector<char> bytes;
    bytes.resize(kLinesPerFile * kWordsPerLine * 4);
    auto* words = reinterpret_cast<uint32_t*>(bytes.data());
    for (int32_t i = 0; i < kLinesPerFile * kWordsPerLine; ++i)
        words[i] = uint32_t(i * 2654435761u);
    return bytes;
}

void WriteFiles(benchmark::State& state)
{
    Scratch scratch;
    const int32_t files = FileCount();
    const BVector<char> lines = Lines();
    for (auto _ : state)
        for (int32_t f = 0; f < files; ++f)
        {
            BVector<char> out = lines;
            SwapWords(out);
            BFile file(scratch.folder, BCFString::FromInteger(f));
            StOpenOrCreate open(file);
            file.WriteAll(out.data(), out.size());
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * files * lines.size());
}

void ReadFiles(benchmark::State& state)
{
    Scratch scratch;
    const int32_t files = FileCount();
    const BVector<char> lines = Lines();
    for (int32_t f = 0; f < files; ++f)
    {
        BFile file(scratch.folder, BCFString::FromInteger(f));
        StOpenOrCreate open(file);
        file.WriteAll(lines.data(), lines.size());
    }
    BVector<char> in;
    for (auto _ : state)
        for (int32_t f = 0; f < files; ++f)
        {
            BFile file(scratch.folder / std::to_string(f));
            StOpenForRead open(file);
            file.ReadAll(in);
            SwapWords(in);
            benchmark::DoNotOptimize(in.data());
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * files * lines.size());
}
} // namespace

BENCHMARK(WriteFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFiles)->Unit(benchmark::kMillisecond);
