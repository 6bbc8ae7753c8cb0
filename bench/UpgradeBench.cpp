// The upgrade of old quote files: N generated old files of M lines each go through
// the upgrade task (each read whole once, one create and one merge through the
// quote writer), beside a plain loop that reads each file whole and writes the same
// bytes atomically (temporary file, fsync, rename, folder fsync). files/s and MB/s of both; their
// ratio is the upgrade's cost. VEXIL_BENCH_FULL=1 uses 2,000 files of 2,500 lines;
// the default is 200 files of 500 lines.
// The upgrade of 1,000 old saved charts (two panes: bars with a trend line and a
// text, a set of two moving averages, an RSI) into chart window documents, beside
// the same plain loop over those files.

#include "foundation/MainLoop.h"
#include "indicators/AllIndicatorKinds.h"
#include "quotes/QuotesDatabase.h"
#include "tests/foundation/TestEnvironment.h"
#include "upgrade/CUpgradeThread.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Scale
{
    int32_t files = 200;
    int32_t lines = 500;
};

Scale GetScale()
{
    if (const char* full = std::getenv("VEXIL_BENCH_FULL"); full != nullptr && full[0] == '1')
        return {2000, 2500};
    return {};
}

void Put(std::string& b, uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; --i)
        b.push_back(char(v >> (8 * i)));
}

// One old quote file: the 352-byte header (ticker, decimals 2), then the lines.
std::string OldQuoteFile(const std::string& ticker, int32_t lines)
{
    std::string b("\x04vXLq\0\0\x01", 8);
    b.push_back(char(ticker.size()));
    b += ticker;
    b.append(11 - ticker.size(), '\0');
    b.push_back(8);
    b += "Generate";
    b.append(25, '\0');
    Put(b, 1, 2);       // stock
    Put(b, 2, 2);       // decimals
    Put(b, 2, 2);
    Put(b, 31, 2);
    Put(b, uint32_t(lines), 2);
    Put(b, 1, 2);
    b.resize(352, '\0');
    uint32_t date = 3155760000u;   // 2004-01-01
    for (int32_t i = 0; i < lines; ++i, date += 86400)
    {
        const uint32_t price = 1000 + uint32_t(i % 977);
        Put(b, date, 4);
        for (int k = 0; k < 4; ++k)
            Put(b, price + uint32_t(k), 4);
        Put(b, 100000 + uint32_t(i), 4);
        Put(b, 0, 2);
        Put(b, 0, 4);
    }
    return b;
}

// One old saved chart: start, a raw reference with the ticker, the 7012-byte fixed
// part, three plot placements, a text, a trend line and the plots' data.
std::string OldChartFile(const std::string& ticker)
{
    std::string b("\x04vXLc\0\0\x01", 8);
    Put(b, uint32_t(-int32_t(ticker.size() + 1)), 2);
    b.push_back(char(ticker.size()));
    b += ticker;
    std::string fixed(7012, '\0');   // record offsets 20..7031
    const auto poke = [&](size_t offset, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            fixed[offset - 20 + size_t(i)] = char(v >> (8 * (n - 1 - i)));
    };
    poke(20, 1, 2);
    for (size_t k = 0; k < 4; ++k)
        poke(22 + 2 * k, uint32_t(40 + 200 * (k / 2)), 2);   // window 40, 40, 240, 240
    for (size_t k = 0; k < 3; ++k)
        poke(38 + 2 * k, 0xFFFF, 2);
    poke(398, 1, 2);
    poke(480, 2, 2);   // panes
    poke(482, 3, 2);   // plots
    poke(484, 1, 2);   // texts
    poke(486, 1, 2);   // trend lines
    poke(488 + 2, 7000, 2);
    poke(488 + 540, 7000, 2);
    poke(488 + 540 + 2, 10000, 2);
    for (size_t pane = 0; pane < 2; ++pane)
        for (size_t axis = 0; axis < 2; ++axis)
            poke(488 + 540 * pane + 304 + 80 * axis, 100, 4);
    b += fixed;
    const auto plot = [&](uint32_t pane, uint32_t id) {
        Put(b, pane, 2);
        Put(b, 1, 2);
        Put(b, id, 2);
        b.append(29, '\0');
    };
    plot(1, 1);
    plot(1, 105);
    plot(2, 187);
    std::string text(344, '\0');
    text[1] = 1;
    text[3] = 1;
    text[10] = 4;
    text.replace(11, 4, "Note");
    b += text;
    std::string line(128, '\0');
    line[1] = 1;
    line[3] = 1;
    line[4] = char(1000 >> 8);
    line[5] = char(1000 & 0xFF);
    b += line;
    std::string bars(80, '\0');
    bars[21] = 1;
    b += bars;
    std::string averages(258, '\0');
    averages[1] = 0x06;   // the first two averages
    averages[7] = 10;
    averages[47] = 30;
    b += averages;
    b.append(78, '\0');   // RSI
    return b;
}

enum class OldKind
{
    QuoteFiles,
    SavedCharts,
};

class OldTree
{
public:
    explicit OldTree(OldKind kind = OldKind::QuoteFiles)
    {
        vexil::SetMainLoop(&mLoop);
        CreateQuotesDatabase();
        mApplication = mEnvironment.Root() / "old" / "Vexil Classic";
        std::filesystem::create_directories(mApplication.parent_path());
        std::ofstream(mApplication) << "x";
        const bool charts = kind == OldKind::SavedCharts;
        const auto folder =
            mApplication.parent_path() / "Vexil™ Data" / (charts ? "Vexil™ Saved Charts" : "Vexil™ Quote Files");
        std::filesystem::create_directories(folder);
        vexil::RegisterAllIndicatorKinds();
        const Scale scale = charts ? Scale{1000, 0} : GetScale();
        for (int32_t i = 0; i < scale.files; ++i)
        {
            const std::string ticker = "U" + std::to_string(100000 + i).substr(1);
            const std::string bytes = charts ? OldChartFile(ticker) : OldQuoteFile(ticker, scale.lines);
            std::ofstream(folder / ticker, std::ios::binary) << bytes;
            mPaths.push_back(folder / ticker);
            mBytes += int64_t(bytes.size());
        }
    }
    ~OldTree()
    {
        DisposeQuotesDatabase();
        vexil::SetMainLoop(nullptr);
    }

    vexil::test::ScopedTestEnvironment mEnvironment;
    vexil::ManualMainLoop mLoop;
    std::filesystem::path mApplication;
    std::vector<std::filesystem::path> mPaths;
    int64_t mBytes = 0;
};

// Set after the loop: the rates count every iteration's files and bytes.
void Counters(benchmark::State& state, double files, double bytes)
{
    state.counters["files/s"] = benchmark::Counter(files, benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
}

// The upgrade task over the tree's files of that category.
void UpgradeCategory(benchmark::State& state, OldKind kind, uint32_t category)
{
    double files = 0;
    double bytes = 0;
    for (auto _ : state)
    {
        OldTree tree(kind);
        CUpgradeThread task;
        CUpgradeRequestRec request;
        request.excludedCategories = ~category;
        request.classicApplication = tree.mApplication;
        const auto start = std::chrono::steady_clock::now();
        task.StartUpgrade(request);
        while (task.GetState() != vexil::kUpgradeStateFinished)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (task.GetUpgradedCount() != int32_t(tree.mPaths.size()))
            state.SkipWithError("not every file was upgraded");
        files += double(tree.mPaths.size());
        bytes += double(tree.mBytes);
    }
    Counters(state, files, bytes);
}

void BM_UpgradeQuoteFiles(benchmark::State& state)
{
    UpgradeCategory(state, OldKind::QuoteFiles, vexil::kUpgradeQuoteFiles);
}
BENCHMARK(BM_UpgradeQuoteFiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_UpgradeSavedCharts(benchmark::State& state)
{
    UpgradeCategory(state, OldKind::SavedCharts, vexil::kUpgradeSavedCharts);
}
BENCHMARK(BM_UpgradeSavedCharts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The floor: each file read whole, its bytes written to a temporary file beside
// the target, flushed, renamed over it and the folder flushed so the rename lasts
// (what every atomic save here does). One buffer serves every file.
void PlainReadAndAtomicWrite(benchmark::State& state, OldKind kind)
{
    double files = 0;
    double bytes = 0;
    for (auto _ : state)
    {
        OldTree tree(kind);
        const auto target = tree.mEnvironment.Root() / "copies";
        std::filesystem::create_directories(target);
        std::vector<char> buffer;
        const auto start = std::chrono::steady_clock::now();
        for (const auto& path : tree.mPaths)
        {
            std::ifstream in(path, std::ios::binary);
            buffer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            const auto temp = target / (path.filename().string() + ".tmp");
            const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, buffer.data(), buffer.size()) != ssize_t(buffer.size()) || ::fsync(fd) != 0)
                state.SkipWithError("write failed");
            ::close(fd);
            std::filesystem::rename(temp, target / path.filename());
            const int folder = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder < 0 || ::fsync(folder) != 0)
                state.SkipWithError("folder flush failed");
            ::close(folder);
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        files += double(tree.mPaths.size());
        bytes += double(tree.mBytes);
    }
    Counters(state, files, bytes);
}

void BM_PlainReadAndAtomicWrite(benchmark::State& state)
{
    PlainReadAndAtomicWrite(state, OldKind::QuoteFiles);
}
BENCHMARK(BM_PlainReadAndAtomicWrite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_PlainReadAndAtomicWriteCharts(benchmark::State& state)
{
    PlainReadAndAtomicWrite(state, OldKind::SavedCharts);
}
BENCHMARK(BM_PlainReadAndAtomicWriteCharts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
