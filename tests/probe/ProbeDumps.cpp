/*
 * Turns the side files of the quote database into plain text, so that two files can be compared
 * record by record. The dispatcher at the end picks a dumper by the type code it is given. That
 * dumper has the owning database class's static reader fill a local list from the stream, then
 * prints a count and the records in the order the list holds them. Two small formatters, for a
 * ticker with its security type and for a quote line, are shared by the dumpers.
 */
#include "tests/probe/ProbeDumps.h"

#include "tests/probe/ProbeSeries.h"

#include "quotes/CHolidaysDB.h"
#include "quotes/CTickerChangesDB.h"
#include "quotes/CTickerMappingDB.h"
#include "quotes/CTickerNotesDB.h"
#include "quotes/CVadovuRurozeDB.h"

#include <ostream>

namespace vexil::probe {
namespace {
std::string DumpTicker(const CTickerID& ticker)
{
    return ticker.GetTicker().ToUTF8() + ' ' + std::to_string(ticker.GetSecType());
}

// The fields are joined by commas behind the date. A date of 0 prints as "none" and the six values
// still follow, so the text has seven parts either way.
std::string Line(const CQuoteLineRec& l)
{
    std::string text = l.date == 0 ? std::string("none") : FormatIsoDate(l.date);
    for (BPrice p : {l.open, l.high, l.low, l.close, l.volume, l.openInterest})
        text += ',' + FormatNumber(p.GetScaled() / BPrice::kScale);
    return text;
}

void DumpVadovuRuroze(BStream& stream, std::ostream& out)
{
    CVadovuRurozeList records;
    CVadovuRurozeDB::StreamInRecords(stream, records);
    out << "count " << records.GetCount() << '\n';
    for (const CVadovuRurozeRec& r : records)
        out << "security " << DumpTicker(r.tickerID) << " name " << r.GetName().ToUTF8() << " lines " << r.count
            << " first " << Line(r.firstLine) << " previous " << Line(r.previousLine) << " last "
            << Line(r.lastLine) << '\n';
}

void DumpHolidays(BStream& stream, std::ostream& out)
{
    BVectorSorted<CHolidaysDBRec> calendars;
    CHolidaysDB::StreamInFiles(stream, calendars);
    out << "count " << calendars.GetCount() << '\n';
    for (const CHolidaysDBRec& c : calendars) {
        out << "calendar " << BCFString(c.name).ToUTF8() << " holidays " << c.holidays.GetCount() << '\n';
        for (const CHoliday& h : c.holidays)
            out << "holiday " << FormatIsoDate(h.date.GetSeconds()) << ' ' << h.name.ToUTF8() << '\n';
    }
}

void DumpMappings(BStream& stream, std::ostream& out)
{
    BVectorSorted<CTickerMappingDBRec> files;
    CTickerMappingDB::StreamInFiles(stream, files);
    out << "count " << files.GetCount() << '\n';
    for (const CTickerMappingDBRec& f : files) {
        out << "file " << BCFString(f.name).ToUTF8() << " mappings " << f.mappings.GetCount() << '\n';
        for (const CTickerMappingRec& m : f.mappings) {
            CTickerID source;
            // Only the ticker text of the source is printed. The type 0 merely completes the
            // identifier and never reaches the output, while the target shows its own type.
            source.Set(m.source, 0);
            out << "mapping " << source.GetTicker().ToUTF8() << " -> " << DumpTicker(m.target) << '\n';
        }
    }
}

void DumpTickerChanges(BStream& stream, std::ostream& out)
{
    CTickerChangeList records;
    BDate lastChange;
    CTickerChangesDB::StreamInRecords(stream, records, lastChange);
    // Change times print as raw seconds, not as ISO dates like the holidays, so the time of day
    // stays visible.
    out << "last-change " << lastChange.GetSeconds() << '\n' << "count " << records.GetCount() << '\n';
    for (const auto& r : records)
        out << "change " << r.when.GetSeconds() << ' ' << DumpTicker(r.oldTicker) << " -> " << DumpTicker(r.newTicker)
            << '\n';
}

void DumpNotes(BStream& stream, std::ostream& out)
{
    CTickerNotesList records;
    CTickerNotesDB::StreamInRecords(stream, records);
    out << "count " << records.GetCount() << '\n';
    for (const auto& r : records) {
        // One line a note: line ends inside a note show as \n.
        std::string text;
        // Each line-end character is replaced by itself, so a CR LF pair shows as two \n marks.
        for (char c : r.notes.ToUTF8())
            text += (c == '\n' || c == '\r') ? std::string("\\n") : std::string(1, c);
        out << "notes " << DumpTicker(r.ticker) << ' ' << text << '\n';
    }
}
} // namespace

bool DumpSideFile(uint32_t type, BStream& stream, std::ostream& out)
{
    // The caller must already know the type, as it is not read from the stream here. An unknown
    // type returns false with the stream and the output untouched, which leaves the caller free to
    // try another kind of dump.
    if (type == uint32_t(vexil::kVadovuRurozeFileType))
        DumpVadovuRuroze(stream, out);
    else if (type == uint32_t(vexil::kHolidaysFileType))
        DumpHolidays(stream, out);
    else if (type == uint32_t(vexil::kMappingsFileType))
        DumpMappings(stream, out);
    else if (type == uint32_t(vexil::kTickerChangesFileType))
        DumpTickerChanges(stream, out);
    else if (type == uint32_t(vexil::kTickerNotesFileType))
        DumpNotes(stream, out);
    else
        return false;
    return true;
}
} // namespace vexil::probe
