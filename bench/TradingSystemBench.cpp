// Loading trading systems without a window: each document is found by its name
// in a generated "Trading Systems" tree (20 folders) and read, against a plain
// loop that opens the same files by path and reads their bytes. Also the cost of
// one password check. VEXIL_BENCH_FULL=1 makes 1,000 documents; the default is 100.

#include "foundation/BFile.h"
#include "foundation/ProcessContext.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/DocumentPassword.h"
#include "indicators/TradingSystemDocument.h"
#include "quotes/CDataFoldersRec.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Document i goes into folder i % kFolders, so 100 documents put 5 in each folder and 1,000 put
// 50.
constexpr int32_t kFolders = 20;

// Only the first character of the variable counts: "1" and "10" both give 1000, while an unset or
// empty variable, or "0", gives 100.
int32_t DocumentCount()
{
    const char* full = std::getenv("VEXIL_BENCH_FULL");
    return full && *full == '1' ? 1000 : 100;
}

// A private data tree with the documents, removed when the benchmark ends.
struct Tree
{
    // The process id keeps two runs at the same time apart. Trees built one after another in one
    // process share this path, which works because each destructor empties it for the next.
    fs::path root = fs::temp_directory_path() / ("vexil-tsbench-" + std::to_string(::getpid()));
    std::unique_ptr<vexil::ProcessContext> context;
    // Parallel to paths: the same index means the same document, here as a bare file name for the
    // lookup, there as a full path.
    std::vector<std::string> names;
    std::vector<fs::path> paths;

    Tree()
    {
        fs::create_directories(root / "data");
        fs::create_directories(root / "config");
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        // Created only after both variables are set, so that the folders asked for next lie under
        // root and not in the user's own data.
        context = std::make_unique<vexil::ProcessContext>();
        const fs::path top = GetDataFolders().tradingSystems;
        CTradingSystemRec rec;
        rec.EnterLongFormula = BCFString("Cross(Mov(C, 10, S), Mov(C, 30, S))");
        rec.ExitLongFormula = BCFString("Cross(Mov(C, 30, S), Mov(C, 10, S))");
        for (int32_t i = 0; i < DocumentCount(); ++i) {
            const fs::path folder = top / ("Folder " + std::to_string(i % kFolders));
            fs::create_directories(folder);
            // The number makes each name unique over the whole tree, so a search by name alone has
            // one document to find.
            names.push_back("System " + std::to_string(i) + ".tradingsystem");
            BFile file(folder, BCFString::FromUTF8(names.back()));
            vexil::SaveTradingSystemDocument(file, rec, CTradingSystemWindowStateRec());
            paths.push_back(folder / names.back());
        }
    }
    ~Tree()
    {
        // The context goes first, while its folders still exist; the member would otherwise be
        // destroyed only after the tree is removed.
        context.reset();
        fs::remove_all(root);
    }
};

void FindAndRead(benchmark::State& state)
{
    // Built outside the timed loop, so writing the documents is not part of the result.
    Tree tree;
    for (auto _ : state) {
        for (const std::string& name : tree.names) {
            // A fresh record for each document, so no field carries over from the one read before.
            CTradingSystemRec rec;
            CTradingSystemRec::ReadFromFile(CTradingSystemRec::FindFileByName(BCFString::FromUTF8(name)), rec, false);
            benchmark::DoNotOptimize(rec.EnterLongType);
        }
    }
    // Items are documents: 3 iterations over 100 names count as 300.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(tree.names.size()));
}
BENCHMARK(FindAndRead)->Unit(benchmark::kMillisecond);

void PlainReadByPath(benchmark::State& state)
{
    Tree tree;
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        for (const fs::path& path : tree.paths) {
            std::ifstream in(path, std::ios::binary);
            // A file shorter than the 64 KB buffer ends the read early and sets the stream's fail
            // state, which is harmless as the stream is new for each file; gcount still gives the
            // bytes read. Of a longer file only the first 64 KB would be read.
            in.read(buffer.data(), std::streamsize(buffer.size()));
            benchmark::DoNotOptimize(in.gcount());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(tree.paths.size()));
}
BENCHMARK(PlainReadByPath)->Unit(benchmark::kMillisecond);

void VerifyPassword(benchmark::State& state)
{
    // Made once before the loop, so the timing covers the check and not the making of the
    // verifier.
    const BCFString slot = vexil::MakePasswordVerifier(BCFString("Open Sesame"));
    for (auto _ : state)
        benchmark::DoNotOptimize(vexil::VerifyPassword(BCFString("open sesame"), slot));
}
BENCHMARK(VerifyPassword)->Unit(benchmark::kMillisecond);

} // namespace
