// Quote files: made from a test series, and dumped field by field.

#include "tests/probe/ProbeCommands.h"
#include "tests/probe/ProbeDumps.h"
#include "tests/probe/ProbeSeries.h"

#include "foundation/BFile.h"
#include "foundation/StOpenForRead.h"
#include "foundation/MPDuration.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QFileWriteHandle.h"
#include "quotes/QuotesDatabase.h"

#include <fstream>
#include <ostream>

namespace vexil::probe {
// Takes the bytes from the highest down, so a code reads in the order of its characters:
// 0x41424344 gives "ABCD". A byte outside printable ASCII becomes '?', which keeps the result at
// four characters, though two different codes can then print alike.
std::string FourChars(uint32_t code)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((code >> shift) & 0xFF);
        s += (c >= 32 && c < 127) ? c : '?';
    }
    return s;
}

// The file's type: bytes 4..7 of our header; 0 for a file shorter than 8 bytes.
uint32_t PeekFileType(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ProbeError("cannot read " + path);
    // Unsigned bytes, so a value of 0x80 or more is not sign-extended when it is widened below.
    unsigned char head[8] = {};
    if (!file.read(reinterpret_cast<char*>(head), 8))
        return 0;
    // The first byte is the most significant, the same order FourChars prints in.
    return (uint32_t(head[4]) << 24) | (uint32_t(head[5]) << 16) | (uint32_t(head[6]) << 8) | uint32_t(head[7]);
}


// The CQuoteFile constructor loads the whole file, so a load that throws leaves nothing printed.
// RunQuotes comes here only after PeekFileType has returned the quote type.
void DumpQuoteFile(const std::string& path, std::ostream& out)
{
    BFile file{std::filesystem::path(path)};
    const CQuoteFile quotes(file);
    const CQFileRec& spec = quotes.spec;
    out << "ticker " << spec.ticker.GetTicker().ToUTF8() << '\n'
        << "type " << spec.ticker.GetSecType() << '\n'
        << "name " << spec.GetName().ToUTF8() << '\n'
        << "decimals " << spec.decimalPlaces << '\n'
        << "columns " << spec.columnBits << '\n'
        << "named-fields " << spec.namedFieldCount << '\n'
        << "count " << quotes.lines.GetCount() << '\n';
    PrintSeriesRows(out, quotes.lines);
}

namespace {
// TICKER 1..17 characters and TYPE a security type 1..7; UsageError otherwise.
CTickerID ParseTickerAndType(const std::string& ticker, const std::string& typeText)
{
    const long long type = ParseWhole(typeText, "TYPE");
    // The range is checked on the wide value, before the cast to int16_t: 65537 is refused instead
    // of wrapping to 1.
    if (type < 1 || type > 7)
        throw UsageError("TYPE must be a security type 1..7");
    const vexil::TickerBytes symbol = MakeTickerSymbol(BCFString::FromUTF8(ticker));
    if (symbol[0] == 0)
        throw UsageError("TICKER must be 1..17 characters: " + ticker);
    CTickerID id;
    id.Set(symbol, int16_t(type));
    return id;
}
} // namespace

void StartProbeQuotesDatabase()
{
    CreateQuotesDatabase();
    // The start may post a check of the index; let it end before the files
    // are made, so it cannot race them.
    BMPQueue* queue = CQuotesDBProcessor::NewReplyQueue();
    // This check is posted only for its reply, whose content is ignored. The wait below has no
    // time limit, and the queue must stay until the reply has come.
    CQuotesDBProcessor::CheckVadovuRuroze(nullptr, queue);
    QuotesDBReplyRec reply;
    (void)CQuotesDBProcessor::WaitForReply(queue, reply, kDurationForever);
    CQuotesDBProcessor::DisposeReplyQueue(queue);
}

// Needs the database that StartProbeQuotesDatabase creates. The values are handled in turn, so a
// malformed one throws after the files of those before it have been written.
void WriteQuoteOptions(const ProbeArgs& a)
{
    const auto it = a.options.find("quote");
    if (it == a.options.end())
        return;
    for (const std::string& value : it->second) {
        // The ticker may hold blanks and '/', never ':'; the path is the rest.
        const size_t first = value.find(':');
        // A missing first colon is carried on as npos, so one test below covers both colons.
        // "ABC:1:a.csv" has them at 3 and 5 and gives "ABC", "1" and "a.csv"; further colons stay
        // in the path.
        const size_t second = first == std::string::npos ? first : value.find(':', first + 1);
        if (second == std::string::npos)
            throw UsageError("--quote must be TICKER:TYPE:CSV: " + value);
        CQFileRec spec;
        spec.ticker = ParseTickerAndType(value.substr(0, first), value.substr(first + 1, second - first - 1));
        // The CSV is read in full before the database is touched, so a malformed series leaves no
        // file or record of its own.
        const CQuoteLineSeries lines = ReadSeriesFile(value.substr(second + 1));
        QFileReadCache::GetQFileReadCache().CreateQuoteFile(spec);
        CVadovuRurozeRec record;
        record.InitFromTickerID(spec.ticker);
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
        // The file and its record exist before the writer opens by ticker. The writer is destroyed
        // at the end of each pass, before the next security is created.
        QFileWriteHandle writer(spec.ticker);
        // ReadSeriesText has refused repeated and descending dates, so each line inserted is later
        // than the one before.
        for (const CQuoteLineRec& line : lines.GetLines().items)
            writer.GetFile().lines.InsertLine(line);
    }
}

int RunQuotes(const std::vector<std::string>& args, std::ostream& out)
{
    const ProbeArgs a = SplitArgs(args, {"series"}, {});
    if (a.words.size() == 4 && a.words[0] == "make") {
        if (!a.Has("series"))
            throw UsageError("--series FILE is required");
        CQuoteFile quotes;
        quotes.spec.ticker = ParseTickerAndType(a.words[2], a.words[3]);
        quotes.lines = ReadSeriesFile(a.Get("series"));
        // Made absolute first because a bare file name has an empty parent path. Inside this block
        // the name out is the path and hides the stream, so make prints nothing.
        const std::filesystem::path out = std::filesystem::absolute(a.words[1]);
        BFile file(out.parent_path(), BCFString::FromUTF8(out.filename().string()));
        WriteQuoteFile(quotes, file);
        return 0;
    }
    if (a.words.size() == 2 && a.words[0] == "dump") {
        const uint32_t type = PeekFileType(a.words[1]);
        if (type == uint32_t(vexil::kQuoteFileType)) {
            DumpQuoteFile(a.words[1], out);
            return 0;
        }
        BFile file{std::filesystem::path(a.words[1])};
        StOpenForRead open(file);
        if (DumpSideFile(type, file, out))
            return 0;
        throw ProbeError("no dump for a file of type '" + FourChars(type) + "'");
    }
    throw UsageError("quotes make OUT TICKER TYPE --series FILE | quotes dump FILE");
}
} // namespace vexil::probe
