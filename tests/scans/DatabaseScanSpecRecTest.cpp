/*
 * Checks the database scan record and its document format. SetDateRange is tried against dates
 * planted through AddRecord, which is why the fixture creates the quotes database first. For
 * streaming, FinishedScan builds a filled record, RoundTrip writes and rereads it, and
 * ExpectSameRecord compares the two field by field. The document tests work on the bytes of
 * HandMadeDocument, whose field sizes also give the offsets that the damage test patches, so a
 * change of layout has to be carried through both places.
 */
#include "scans/CDatabaseScanSpecRec.h"
#include "scans/DatabaseScanDocument.h"

#include "foundation/AliasRecord.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "quotes/CVadovuRurozeDB.h"
#include "tests/foundation/CalendarDay.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vexil::test {
namespace {

// Copies the stream's buffer from its start, whatever the stream position is, into a plain vector
// that EXPECT_EQ can compare and print.
std::vector<uint8_t> Bytes(const BVectorStream& stream)
{
    const auto& data = stream.GetData().items;
    return {data.begin(), data.end()};
}

class ScanSpecTest : public QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        CreateQuotesDatabase();
    }

    // A VadovuRuroze record whose last line is dated date.
    void AddRecord(const char* ticker, BDate date)
    {
        // Adding a ticker again replaces its record. The date-range loop counts on this: it gives
        // "NEW" 13 March in one case and 11 March in the next, and the later end must win.
        CVadovuRurozeRec record;
        record.InitFromTickerID(Ticker(ticker, 1));
        record.lastLine.date = date.GetSeconds();
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    }

    // A finished scan of criterion 10 with two hits.
    static CDatabaseScanSpecRec FinishedScan()
    {
        CDatabaseScanSpecRec scan;
        scan.criterion = kScanCustomFormula;
        scan.formula = BCFString("C > Mov(C, 20, S)");
        scan.selection.kind = CBatchTickerSelectionRec::kExplicitList;
        scan.selection.tickers.Insert(Ticker("IBM", 1));
        scan.dateRangeKind = kScanRangeCustom;
        scan.begDate = CalendarDay(2024, 3, 4);
        scan.endDate = CalendarDay(2024, 3, 8);
        scan.status = kScanStatusFinished;
        // The counts agree with one another: 5 scanned is 2 hits plus 2 without a hit plus 1
        // failed, and the hit list below holds the same 2 hits.
        scan.scanned = 5;
        scan.hits = 2;
        scan.withoutHit = 2;
        scan.failed = 1;
        // 3723 seconds is 1:02:03, so the run date carries a time of day and a stream that kept
        // just the day would be noticed.
        scan.runDate = BDate(CalendarDay(2024, 3, 9).GetSeconds() + 3723);
        scan.hitList.Insert(Ticker("AA", 1));
        scan.hitList.Insert(Ticker("ZZ", 2));
        return scan;
    }

    // Uses EXPECT throughout, so one call reports each differing field instead of stopping at the
    // first.
    static void ExpectSameRecord(const CDatabaseScanSpecRec& a, const CDatabaseScanSpecRec& b)
    {
        EXPECT_EQ(a.criterion, b.criterion);
        EXPECT_EQ(a.documentRef.IsNull(), b.documentRef.IsNull());
        // Two empty references are equal, and one empty beside one set has already failed above.
        // Targets are looked up just when both are set.
        if (!a.documentRef.IsNull() && !b.documentRef.IsNull()) {
            // Compares where the two aliases lead, not their bytes, since a reference that was
            // read back may be a different alias record for the same file.
            EXPECT_EQ(GetAliasTargetPath(a.documentRef.Get()).ToUTF8(),
                      GetAliasTargetPath(b.documentRef.Get()).ToUTF8());
        }
        EXPECT_EQ(a.formula, b.formula);
        EXPECT_EQ(a.selection.kind, b.selection.kind);
        EXPECT_EQ(a.selection.typeBits, b.selection.typeBits);
        EXPECT_EQ(a.selection.tickers.items, b.selection.tickers.items);
        EXPECT_EQ(a.dateRangeKind, b.dateRangeKind);
        EXPECT_EQ(a.begDate, b.begDate);
        EXPECT_EQ(a.endDate, b.endDate);
        EXPECT_EQ(a.status, b.status);
        EXPECT_EQ(a.scanned, b.scanned);
        EXPECT_EQ(a.hits, b.hits);
        EXPECT_EQ(a.withoutHit, b.withoutHit);
        EXPECT_EQ(a.failed, b.failed);
        EXPECT_EQ(a.runDate, b.runDate);
        EXPECT_EQ(a.hitList.allowDuplicates, b.hitList.allowDuplicates);
        EXPECT_EQ(a.hitList.items, b.hitList.items);
    }

    static CDatabaseScanSpecRec RoundTrip(const CDatabaseScanSpecRec& scan)
    {
        BVectorStream out;
        scan.StreamOut(out);
        // Writing leaves the position at the end, so the stream is rewound before it is read.
        out.SetPosition(0);
        CDatabaseScanSpecRec read;
        read.StreamIn(out);
        // StreamIn must take exactly what StreamOut wrote. A field written but not read would
        // leave bytes here even if the compared fields happened to agree.
        EXPECT_EQ(out.GetBytesLeft(), 0);
        return read;
    }
};

TEST_F(ScanSpecTest, ANewScanHasTheDefaults)
{
    const CDatabaseScanSpecRec scan;
    EXPECT_EQ(scan.criterion, kScanCustomIndicator);
    EXPECT_EQ(scan.selection.kind, CBatchTickerSelectionRec::kSecurityTypes);
    EXPECT_EQ(scan.selection.typeBits, 1);
    EXPECT_EQ(scan.dateRangeKind, kScanRangeLatest);
    EXPECT_EQ(scan.hitList.allowDuplicates, 1);
}

// The end date is the newest record date that counts, and the begin date is worked out from it by
// kind. With dates past tomorrow left out, the test's today has to lie from 14 to 18 March 2024,
// because 15 March must count and 20 March must not.
TEST_F(ScanSpecTest, SetDateRangeFollowsTheKind)
{
    struct Case
    {
        const char* what;
        int32_t kind;
        BDate end;
        BDate begin;
    };
    // Ranges include both ends. A week ending Wednesday 13 March begins six days earlier, on the
    // 7th; a month ending 15 March begins on 16 February; a year ending 15 March 2005 begins on 16
    // March 2004. Week to date goes back to Monday, and Sunday closes a week rather than opening
    // one: Sunday 10 March gives Monday the 4th.
    const Case cases[] = {
        {"latest", kScanRangeLatest, CalendarDay(2024, 3, 13), CalendarDay(2024, 3, 13)},
        {"week to date ending Monday", kScanRangeWeekToDate, CalendarDay(2024, 3, 11), CalendarDay(2024, 3, 11)},
        {"week to date ending Saturday", kScanRangeWeekToDate, CalendarDay(2024, 3, 9), CalendarDay(2024, 3, 4)},
        {"week to date ending Sunday", kScanRangeWeekToDate, CalendarDay(2024, 3, 10), CalendarDay(2024, 3, 4)},
        {"month to date", kScanRangeMonthToDate, CalendarDay(2024, 3, 14), CalendarDay(2024, 3, 1)},
        {"year to date", kScanRangeYearToDate, CalendarDay(2024, 3, 14), CalendarDay(2024, 1, 1)},
        {"week ending Wednesday", kScanRangeWeek, CalendarDay(2024, 3, 13), CalendarDay(2024, 3, 7)},
        // Clocks in Europe went forward on 26 March 2023.
        {"week across a daylight-saving change", kScanRangeWeek, CalendarDay(2023, 3, 29), CalendarDay(2023, 3, 23)},
        {"month ending 15 March", kScanRangeMonth, CalendarDay(2024, 3, 15), CalendarDay(2024, 2, 16)},
        {"month ending 15 January", kScanRangeMonth, CalendarDay(2024, 1, 15), CalendarDay(2023, 12, 16)},
        {"year ending 15 March 2005", kScanRangeYear, CalendarDay(2005, 3, 15), CalendarDay(2004, 3, 16)},
    };
    for (const Case& c : cases) {
        // The old record makes sure that the newest date is chosen and not simply the first one
        // met.
        AddRecord("OLD", CalendarDay(2001, 1, 5));
        AddRecord("NEW", c.end);
        // A date past tomorrow is left out.
        AddRecord("FUT", CalendarDay(2024, 3, 20));
        CDatabaseScanSpecRec scan;
        scan.dateRangeKind = c.kind;
        scan.SetDateRange();
        EXPECT_EQ(scan.endDate, c.end) << c.what;
        EXPECT_EQ(scan.begDate, c.begin) << c.what;
    }
}

TEST_F(ScanSpecTest, AnEmptyDatabaseGivesNoDatesAndACustomRangeStays)
{
    CDatabaseScanSpecRec scan;
    // A begin date is set beforehand so that the zero expected below shows it being cleared, not
    // merely left at its default.
    scan.begDate = CalendarDay(2024, 1, 2);
    scan.SetDateRange();
    EXPECT_EQ(scan.endDate.GetSeconds(), 0u);
    EXPECT_EQ(scan.begDate.GetSeconds(), 0u);

    // With a record present there is a date that could be taken: had the custom kind been ignored,
    // the end would become 14 March 2024.
    AddRecord("IBM", CalendarDay(2024, 3, 14));
    scan.dateRangeKind = kScanRangeCustom;
    scan.begDate = CalendarDay(2020, 1, 2);
    scan.endDate = CalendarDay(2020, 2, 3);
    scan.SetDateRange();
    EXPECT_EQ(scan.begDate, CalendarDay(2020, 1, 2));
    EXPECT_EQ(scan.endDate, CalendarDay(2020, 2, 3));
}

TEST_F(ScanSpecTest, ClearResultsKeepsTheScanSettings)
{
    CDatabaseScanSpecRec scan = FinishedScan();
    scan.ClearResults();
    // Starts from the same settings and resets the results alone, so criterion, formula, selection
    // and dates must come through ClearResults unchanged.
    CDatabaseScanSpecRec expected = FinishedScan();
    expected.status = 0;
    expected.scanned = expected.hits = expected.withoutHit = expected.failed = 0;
    expected.runDate = BDate();
    // Empties the items but keeps the list itself, so the list's allowDuplicates flag is expected
    // to survive too.
    expected.hitList.items.clear();
    ExpectSameRecord(scan, expected);
}

TEST_F(ScanSpecTest, TheRecordRoundTrips)
{
    // FinishedScan is called twice, so the expected record is one that has never been near a
    // stream.
    ExpectSameRecord(RoundTrip(FinishedScan()), FinishedScan());
    // Empty hit list and empty reference.
    ExpectSameRecord(RoundTrip(CDatabaseScanSpecRec()), CDatabaseScanSpecRec());

    // A trading-system reference is found again under "Trading Systems".
    const std::filesystem::path system = GetDataFolders().tradingSystems / "Breakout.tradingsystem";
    // A 20-byte header in the same order as in HandMadeDocument: creator, type, version,
    // fingerprint. The file holds nothing else, and it is on disk before the alias to it is made.
    std::vector<uint8_t> header;
    PutBE(header, FourCharCode("VXLa"), 4);
    PutBE(header, FourCharCode("VXLs"), 4);
    PutBE(header, 1, 4);
    PutBE(header, 0x1122334455667788, 8);
    WriteBytes(system, header);
    CDatabaseScanSpecRec scan = FinishedScan();
    scan.criterion = kScanTradeEntry;
    scan.documentRef = StHandle(NewAliasRecordHandle(system), false);
    ExpectSameRecord(RoundTrip(scan), scan);
}

// The hand-made document: a finished custom-formula scan over an explicit list
// of one ticker with one hit.
std::vector<uint8_t> HandMadeDocument()
{
    std::vector<uint8_t> b;
    // Appends the bare characters with no count and no terminator, so the formula's length has to
    // be written separately before it.
    const auto text = [&b](const std::string& s) { b.insert(b.end(), s.begin(), s.end()); };
    text("VXLaVXLd");                  // creator, type
    PutBE(b, 1, 4);                    // version
    PutBE(b, 0x0102030405060708, 8);   // fingerprint
    PutBE(b, 10, 4);                   // criterion: custom formula
    // The empty reference takes 4 + 4 + 4 + 8 + 4 + 4 + 4 + 8 = 40 bytes, a figure the damage test
    // uses to find the formula.
    PutBE(b, 0, 4);                    // empty reference: header creator,
    PutBE(b, 0, 4);                    //   type,
    PutBE(b, 0, 4);                    //   version,
    PutBE(b, 0, 8);                    //   fingerprint,
    PutBE(b, 0xFFFFFFFF, 4);           //   no alias,
    PutBE(b, 0, 4);                    //   empty name,
    PutBE(b, 0, 4);                    //   no path,
    PutBE(b, 0, 8);                    //   two dates
    PutBE(b, 6, 4);                    // formula, 6 bytes
    text("C > 10");
    PutBE(b, 1, 4);                    // selection: explicit list,
    PutBE(b, 1, 4);                    //   stocks,
    PutBE(b, 0xFFFFFFFF, 4);           //   no portfolio,
    b.push_back(0);                    //   no duplicates,
    PutBE(b, 1, 4);                    //   one ticker
    // A ticker fills 20 bytes: an 18-byte field of a length byte and up to 17 characters, then the
    // 2-byte security type.
    PutPString(b, "IBM", 18);
    PutBE(b, 1, 2);
    PutBE(b, 11, 4);                   // custom range
    // Dates are unsigned seconds from the start of 1904. The end is 345600 seconds, or four days,
    // after the begin, and the run date is 43200 seconds after the end's midnight, which is noon.
    PutBE(b, 3792441600u, 4);          // begin 2024-03-05
    PutBE(b, 3792787200u, 4);          // end 2024-03-09
    PutBE(b, 20, 4);                   // finished
    PutBE(b, 1, 4);                    // scanned
    PutBE(b, 1, 4);                    // hits
    PutBE(b, 0, 4);                    // without a hit
    PutBE(b, 0, 4);                    // failed
    PutBE(b, 3792830400u, 4);          // run date 2024-03-09 12:00
    b.push_back(1);                    // hit list allows duplicates
    PutBE(b, 1, 4);                    // one hit
    PutPString(b, "IBM", 18);
    PutBE(b, 1, 2);
    PutBE(b, 40, 2);                   // window top, left, bottom, right
    PutBE(b, 50, 2);
    PutBE(b, 400, 2);
    PutBE(b, 520, 2);
    b.push_back(0);                    // not zoomed
    PutBE(b, 1, 4);                    // frame control value
    PutBE(b, 2, 4);                    // selection start
    PutBE(b, 4, 4);                    // selection end
    return b;
}

TEST_F(ScanSpecTest, AHandMadeDocumentReadsAndWritesBackByteForByte)
{
    const std::vector<uint8_t> bytes = HandMadeDocument();
    BDataStream in;
    in.SetReadOnlyBuffer(bytes.data(), int32_t(bytes.size()));
    CDatabaseScanSpecRec scan;
    DatabaseScanWindowState state;
    ReadDatabaseScanDocument(in, scan, state);
    EXPECT_EQ(scan.criterion, kScanCustomFormula);
    EXPECT_TRUE(scan.documentRef.IsNull());
    EXPECT_EQ(scan.formula, BCFString("C > 10"));
    // ASSERT rather than EXPECT, because the next line indexes the first ticker and must not run
    // on an empty list.
    ASSERT_EQ(scan.selection.tickers.GetCount(), 1);
    EXPECT_EQ(scan.selection.tickers[0], Ticker("IBM", 1));
    EXPECT_EQ(scan.begDate, CalendarDay(2024, 3, 5));
    EXPECT_EQ(scan.endDate, CalendarDay(2024, 3, 9));
    EXPECT_EQ(scan.status, kScanStatusFinished);
    EXPECT_EQ(scan.scanned, 1);
    EXPECT_EQ(scan.hits, 1);
    EXPECT_EQ(scan.runDate.GetSeconds(), CalendarDay(2024, 3, 9).GetSeconds() + 43200);
    ASSERT_EQ(scan.hitList.GetCount(), 1);
    EXPECT_EQ(scan.hitList[0], Ticker("IBM", 1));
    EXPECT_EQ(state.bounds.top, 40);
    EXPECT_EQ(state.bounds.right, 520);
    EXPECT_FALSE(state.zoomed);
    EXPECT_EQ(state.frameValue, 1u);
    EXPECT_EQ(state.selectionEnd, 4u);

    // Written back over the same bytes, the fingerprint stays.
    BVectorStream out;
    // The stream's position is now at the end of the old document. The comparison therefore also
    // shows that the writer starts over from the beginning, since appending would give twice the
    // bytes.
    out.WriteBytes(bytes.data(), int32_t(bytes.size()));
    WriteDatabaseScanDocument(out, scan, state);
    EXPECT_EQ(Bytes(out), bytes);
}

TEST_F(ScanSpecTest, ARunningOrCancellingScanIsWrittenCleared)
{
    for (const int32_t status : {kScanStatusRunning, kScanStatusCancelling}) {
        // The scan goes in with counts and hits filled, so the zeros and the empty list read back
        // come from the writer and not from an empty start.
        CDatabaseScanSpecRec scan = FinishedScan();
        scan.status = status;
        BVectorStream out;
        WriteDatabaseScanDocument(out, scan, DatabaseScanWindowState());
        out.SetPosition(0);
        CDatabaseScanSpecRec read;
        DatabaseScanWindowState state;
        ReadDatabaseScanDocument(out, read, state);
        EXPECT_EQ(read.status, kScanStatusNone);
        EXPECT_EQ(read.scanned, 0);
        EXPECT_TRUE(read.hitList.items.empty());
        EXPECT_EQ(read.formula, scan.formula);
        // Clearing has to happen on a copy: the scan handed to the writer may belong to a run that
        // is still going.
        EXPECT_EQ(scan.status, status) << "the window's own scan is not touched";
    }
}

TEST_F(ScanSpecTest, DamagedDocumentsAreRefusedAndChangeNothing)
{
    const std::vector<uint8_t> good = HandMadeDocument();
    // Offsets in the hand-made document: the formula's count, the hit count and
    // the hit's length byte.
    const size_t formulaCount = 20 + 4 + 40;
    // Counted back from the end: 21 bytes of window state (four 2-byte edges, the zoom byte, three
    // 4-byte values), one 20-byte hit and the 4-byte count. The document is 193 bytes long, so the
    // count stands at 148 and the hit's length byte at 152.
    const size_t hitCount = good.size() - 21 - 20 - 4;
    const size_t hitLength = hitCount + 4;
    struct Case
    {
        const char* what;
        size_t offset;
        std::vector<uint8_t> patch;
        size_t cut;   // bytes left off the end
    };
    // Cutting 5 bytes damages just the window selection, after the whole scan has been read, so
    // the scan must not be handed over before the document is complete. The hit count 0x10000000
    // times 20 bytes passes 32 bits and would wrap to 0x40000000, so a size check has to allow for
    // that.
    const Case cases[] = {
        {"cut short", 0, {}, 5},
        {"huge formula count", formulaCount, {0x7F, 0xFF, 0xFF, 0xFF}, 0},
        {"huge hit count", hitCount, {0x10, 0, 0, 0}, 0},
        {"ticker longer than 17", hitLength, {18}, 0},
        {"another type", 4, {'V', 'X', 'L', 'f'}, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        // Overwrites bytes in place, so the length stays the same and the later fields keep their
        // offsets. An empty patch changes nothing.
        std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + std::ptrdiff_t(c.offset));
        bytes.resize(bytes.size() - c.cut);
        BDataStream in;
        in.SetReadOnlyBuffer(bytes.data(), int32_t(bytes.size()));
        // Each case starts from a filled scan, so a partial read would show as a difference from
        // FinishedScan below.
        CDatabaseScanSpecRec scan = FinishedScan();
        DatabaseScanWindowState state;
        EXPECT_THROW(ReadDatabaseScanDocument(in, scan, state), BException) << c.what;
        ExpectSameRecord(scan, FinishedScan());
    }
}

} // namespace
} // namespace vexil::test
