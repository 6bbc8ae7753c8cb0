// Feeds arbitrary bytes as a whole capture of the quote service's reply and reads
// it the way a session does after the download: line by line, each line's symbol
// mapped to a listed ticker of its kind (stock, fund, index, futures, option,
// market data), its values read by the kind's rules, and the lines of each ticker
// merged into its quote file through the quote writer. The read must end, never
// crash, and count no more processed lines than the capture holds.

#include "download/CDialData.h"
#include "download/CDialDataImportTotals.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "fuzz/FuzzDataFolder.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CTickerID.h"
#include "quotes/CVadovuRurozeDB.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Tickers a capture's symbols can reach, one or more of each kind.
struct ListedTicker
{
    const char* text;
    int16_t secType;
};
constexpr ListedTicker kListed[] = {
    {"IBM", 1},   {"FUNDX", 2},   {"ABCDX", 1},  {"*SPX", 3},     {"SP08H", 4},
    {"SP0308", 4}, {"IBM080119C100", 5}, {"NYSE A/D", 7}, {"NYSE H/L", 7}, {"PUT/CALL", 7},
};

// The task reads on this thread; its own thread only waits for commands. It goes
// before the process context does.
CDialData& Task()
{
    static CDialData& task = [&]() -> CDialData& {
        vexil::fuzz::UsePrivateDataFolder();
        for (const ListedTicker& listed : kListed) {
            CVadovuRurozeRec record;
            record.InitFromTickerID(MakeTickerIDFromText(BCFString(listed.text), listed.secType));
            CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
        }
        CDialData& made = CDialData::GetDialData();
        std::atexit([] { CDialData::StopDialData(); });
        return made;
    }();
    return task;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Longer captures only repeat what shorter ones reach, at the price of quote
    // files that grow with every run.
    if (size > 1 << 16)
        return 0;
    CDialData& task = Task();
    static const std::filesystem::path path = GetDataFolders().quotes.parent_path() / "Fuzzed capture";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const int64_t lineEnds = std::count_if(data, data + size, [](uint8_t c) { return c == '\r' || c == '\n'; });

    task.ResetCounters();
    task.replyLinesReceived = 1;
    BFile capture(path);
    CDialDataImportTotals totals;
    try {
        task.ReadCapture(capture, totals);
    } catch (const BException&) {
        return 0;
    }
    if (task.replyLinesProcessed.load() > lineEnds + 1)
        std::abort();
    return 0;
}
