// The maker's documents: the daily DQ document of 5,000 tickers with two lines each
// (today's and the previous trading day's, from the VadovuRuroze), and an HQ order of
// every ticker of a generated tree for one quarter (read through the read cache).
// Each is set beside a plain atomic save of the same bytes, and so is the writing
// alone of each document. Tree scale of the HQ
// order from VEXIL_QUOTE_TREE_SCALE (default 200x10).

#include "bench/QuoteTreeGenerator.h"

#include "download/CDQAdminSettingsRec.h"
#include "download/DQProcess.h"
#include "download/HQMaker.h"
#include "foundation/AliasRecord.h"
#include "foundation/BDataStream.h"
#include "foundation/BFile.h"
#include "foundation/BStream.h"
#include "foundation/Clock.h"
#include "foundation/ProcessContext.h"
#include "foundation/StOpenForRead.h"
#include "foundation/StSafeSave.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/CPortfolioWindowStateRec.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuotesDatabase.h"
#include "textimport/FBHQDQFiles.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Times the making of the DQ and HQ documents, the writing alone of each, and plain saves to
// compare them with. Each benchmark builds its own MakerEnvironment, which sets up scratch
// folders, a process context, a fixed clock, a generated quote tree and the records rebuilt from
// it, all before the timed loop. The makers write into the "out" folder, and the benchmarks read
// sizes or bytes back from there. WriteDocumentAgain loads a finished document and times just
// streaming it out and saving it.
struct MakerEnvironment
{
    // The name depends only on the process id, so two environments alive at once would share one
    // folder. Each benchmark destroys its own before the next is built.
    fs::path home = fs::temp_directory_path() / ("vexil-makerbench-" + std::to_string(::getpid()));
    std::unique_ptr<vexil::ProcessContext> context;
    vexil::ManualClock clock;
    vexil::bench::QuoteTreeScale scale;

    explicit MakerEnvironment(vexil::bench::QuoteTreeScale treeScale) : scale(treeScale)
    {
        fs::create_directories(home / "config");
        fs::create_directories(home / "data");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        // Made after the XDG variables are set, so folders looked up through them lie in the
        // scratch home.
        context = std::make_unique<vexil::ProcessContext>();
        // The generated files end on Tuesday 31 December 2024.
        BDate today;
        today.SetDate(2024, 12, 31, 18, 0, 0);
        // The fixed date also decides the document name the benchmarks look for, DQ123124.
        clock.SetNowSeconds(today.GetSeconds());
        vexil::SetClock(&clock);
        vexil::bench::GenerateQuoteTree(GetDataFolders().quotes, scale);
        // Has to follow the tree's generation, as the records are to cover the files just written.
        CVadovuRurozeDB::GetVadovuRurozeDB().Rebuild();
        fs::create_directories(home / "out");
    }
    ~MakerEnvironment()
    {
        // The database goes while the context still exists, the clock is detached before its
        // member is destroyed, and the folder is removed last.
        DisposeQuotesDatabase();
        vexil::SetClock(nullptr);
        context.reset();
        fs::remove_all(home);
    }
};

// Standard output goes nowhere while the steps write their console lines.
class StQuietOutput
{
public:
    // Duplicates descriptor 1 first, so the destructor can put the real output back.
    StQuietOutput() : mSaved(::dup(1))
    {
        // Sends text already buffered to the real output before descriptor 1 is redirected.
        std::fflush(stdout);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(null, 1);
        ::close(null);
    }
    ~StQuietOutput()
    {
        // Flushes while descriptor 1 is still /dev/null; otherwise the steps' buffered lines would
        // appear on the console after the restore.
        std::fflush(stdout);
        ::dup2(mSaved, 1);
        ::close(mSaved);
    }

private:
    int mSaved;
};

std::string ReadAll(const fs::path& path)
{
    // A file that cannot be opened yields an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void SaveBytes(const fs::path& path, const std::string& bytes)
{
    BFile file(path.parent_path(), BCFString::FromUTF8(path.filename().string()));
    // The length is passed as int32_t, so the bytes must stay below 2 GiB.
    vexil::StSafeSave::Save(file, [&](BStream& out) { out.WriteBytes(bytes.data(), int32_t(bytes.size())); });
}

StHandleHolder MakeAllPortfolio(int32_t tickers)
{
    CPortfolioDocRec doc;
    std::vector<CTickerID> list;
    for (int32_t i = 0; i < tickers; ++i)
        list.push_back(vexil::bench::GeneratedTicker(i));
    doc.AddTickers(list);
    const fs::path path = GetDataFolders().portfolios / "ALL";
    fs::create_directories(path.parent_path());
    BFile file(path.parent_path(), BCFString("ALL"));
    // The window state follows the document in the same stream, so both land in one save.
    vexil::StSafeSave::Save(file, [&](BStream& out) {
        doc.StreamOut(out, vexil::kPortfolioFileType);
        CPortfolioWindowStateRec().StreamOut(out);
    });
    // The alias is made after the save, when the file it refers to exists.
    return StHandleHolder(vexil::NewAliasRecordHandle(path));
}

void BM_MakeDQFile(benchmark::State& state)
{
    MakerEnvironment environment({5000, 1});
    CDQAdminSettingsRec settings;
    // Loads the current settings first, so the fields not set below keep their values.
    ReadDQProcessSettings(settings);
    settings.allPortfolio = MakeAllPortfolio(environment.scale.tickers);
    settings.ifPortfolio = settings.allPortfolio;   // every ticker gives two lines
    settings.outputPath = BCFString::FromUTF8((environment.home / "out").string());
    settings.auditThreshold = 0;
    SetDQProcessSettings(settings);
    bool made = true;
    for (auto _ : state)
    {
        StQuietOutput quiet;
        // The call stands before "&& made" so that it still runs after an earlier failure; the
        // other order would skip the work and time nothing.
        made = MakeDQFile() && made;
    }
    state.counters["made"] = made ? 1 : 0;
    // file_size throws if the document was not written.
    state.counters["bytes"] = double(fs::file_size(environment.home / "out" / "DQ123124"));
    state.SetItemsProcessed(state.iterations() * environment.scale.tickers * 2);
}
// Real time is used because a save can wait on the disk, which CPU time would not show.
BENCHMARK(BM_MakeDQFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes through a plain atomic save.
void BM_MakeDQFileBaseline(benchmark::State& state)
{
    // The smallest tree will do, since only the "out" folder is used.
    MakerEnvironment environment({1, 1});
    // Sized for 5,000 tickers and 10,000 lines: 370 + 140,000 + 360,000 = 500,370 bytes.
    const std::string bytes(370 + 5000 * 28 + 10000 * 36, 'x');
    for (auto _ : state)
        SaveBytes(environment.home / "out" / "DQ123124", bytes);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_MakeDQFileBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

BVector<CCorvaneHQAdminRec> QuarterOrder(int32_t tickers)
{
    BVector<CCorvaneHQAdminRec> rows(1);
    for (int32_t i = 0; i < tickers; ++i)
    {
        CCorvaneHQAdminRec row;
        row.ticker = vexil::bench::GeneratedTicker(i);
        row.rangeCode = 1;
        // Called once the ticker and range code are set, so that it works on the finished row.
        row.Refresh();
        rows.items.push_back(row);
    }
    return rows;
}

void BM_MakeHQFile(benchmark::State& state)
{
    MakerEnvironment environment(vexil::bench::GetQuoteTreeScale());
    // The order is built outside the loop, so only MakeHQFile is timed.
    const BVector<CCorvaneHQAdminRec> rows = QuarterOrder(environment.scale.tickers);
    BFile target(environment.home / "out", BCFString("HQ"));
    bool made = true;
    for (auto _ : state)
        made = MakeHQFile(rows, target) && made;
    state.counters["made"] = made ? 1 : 0;
    state.counters["bytes"] = double(fs::file_size(environment.home / "out" / "HQ"));
    state.SetItemsProcessed(state.iterations() * environment.scale.tickers);
}
BENCHMARK(BM_MakeHQFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MakeHQFileBaseline(benchmark::State& state)
{
    MakerEnvironment environment(vexil::bench::GetQuoteTreeScale());
    const BVector<CCorvaneHQAdminRec> rows = QuarterOrder(environment.scale.tickers);
    BFile target(environment.home / "out", BCFString("HQ"));
    (void)MakeHQFile(rows, target);
    // Uses a really made document, so the baseline saves exactly as many bytes as the maker does
    // at the same tree scale.
    const std::string bytes = ReadAll(environment.home / "out" / "HQ");
    for (auto _ : state)
        SaveBytes(environment.home / "out" / "HQ copy", bytes);
    state.SetItemsProcessed(state.iterations() * environment.scale.tickers);
}
BENCHMARK(BM_MakeHQFileBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// The writer alone: a made document read back, then written again as the makers
// write it (fields into memory, one atomic save); its baseline is the plain save of
// the same bytes above.
template <class Document>
void WriteDocumentAgain(benchmark::State& state, const fs::path& made, const fs::path& target)
{
    const std::string bytes = ReadAll(made);
    BDataStream in;
    // The buffer belongs to bytes, which is declared before the stream and so outlives it.
    in.SetReadOnlyBuffer(bytes.data(), int32_t(bytes.size()));
    Document doc;
    doc.StreamIn(in);
    BFile file(target.parent_path(), BCFString::FromUTF8(target.filename().string()));
    for (auto _ : state)
        SaveMakerDocument(file, [&](BStream& out) { doc.StreamOut(out); });
    // Equal to the "bytes" of the making benchmark when the document is written back in the same
    // size.
    state.counters["bytes"] = double(fs::file_size(target));
}

void BM_WriteDQDocument(benchmark::State& state)
{
    MakerEnvironment environment({5000, 1});
    CDQAdminSettingsRec settings;
    ReadDQProcessSettings(settings);
    settings.allPortfolio = MakeAllPortfolio(environment.scale.tickers);
    settings.ifPortfolio = settings.allPortfolio;
    settings.outputPath = BCFString::FromUTF8((environment.home / "out").string());
    SetDQProcessSettings(settings);
    {
        // The inner block restores standard output before the timed writing begins.
        StQuietOutput quiet;
        (void)MakeDQFile();
    }
    // Writes to "again", leaving the document that was read in place.
    WriteDocumentAgain<FB::DQFile>(state, environment.home / "out" / "DQ123124", environment.home / "out" / "again");
}
BENCHMARK(BM_WriteDQDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteHQDocument(benchmark::State& state)
{
    MakerEnvironment environment(vexil::bench::GetQuoteTreeScale());
    BFile target(environment.home / "out", BCFString("HQ"));
    (void)MakeHQFile(QuarterOrder(environment.scale.tickers), target);
    WriteDocumentAgain<FB::HQFile>(state, environment.home / "out" / "HQ", environment.home / "out" / "again");
}
BENCHMARK(BM_WriteHQDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
