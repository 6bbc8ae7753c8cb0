// Feeds arbitrary bytes, as the quote file of a listed ticker, to the writer task's
// append handle: a file that does not read clean must be refused with BException
// and left byte for byte as it was; one that reads must take one more line, in place
// or by a whole save, and read back with every line it had and the new one last.

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "fuzz/FuzzDataFolder.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CTickerID.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileAppendHandle.h"
#include "quotes/QFileReadCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CTickerID ticker = [] {
        vexil::fuzz::UsePrivateDataFolder();
        const CTickerID id = MakeTickerIDFromText(BCFString("FUZZ"), 1);
        CVadovuRurozeRec record;
        record.InitFromTickerID(id);
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
        return id;
    }();
    static const std::filesystem::path path = QFileReadCache::GetQFileReadCache().GetQuoteFilePath(ticker, true);
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << input;

    int32_t expected = 0;
    uint32_t added = 0;
    try {
        QFileAppendHandle handle(ticker);
        CQuoteLineSeries& lines = handle.GetFile().lines;
        // One day after the last line, or a fixed day for an empty file; a last line
        // too late for another day leaves nothing to add.
        const uint32_t last = lines.GetCount() > 0 ? lines.GetLastLine().date : 3786912000u;
        CQuoteLineRec line;
        line.date = last + 86400;
        line.close = BPrice::FromDouble(1.0);
        if (line.date < last || lines.InsertLine(line) < 0)
            return 0;
        added = lines.GetLastLine().date;   // the insert moves it to midnight
        expected = lines.GetCount();
        handle.Commit();
    } catch (const BException&) {
        if (added == 0 && ReadAll(path) != input)
            std::abort();   // a refused file was changed
        return 0;
    }
    BFile file(path);
    CQuoteFile again;
    again.StreamIn(file);   // throws (and so fails the run) when the written file does not read
    if (again.lines.GetCount() != expected || again.lines.GetLastLine().date != added)
        std::abort();
    return 0;
}
