// The chart suite document: a hand-made minimal suite read field by field and
// written back byte for byte, a full round trip, the header checks, cut files and
// counts the bytes cannot hold, and the content ids a read suite reserves.
#include "charts/CChartSuiteDocRec.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "tests/charts/ChartTestSupport.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace vexil::test {
namespace {

using ChartSuiteDocumentTest = TestEnvironment;

// A cleared file reference: header '????' '????' 0 with fingerprint 0, no alias,
// no name, no folders, two zero dates.
ByteWriter& EmptyRef(ByteWriter& w)
{
    return w.Code("????").Code("????").I32(0).U64(0).I32(-1).Text("").I32(0).U32(0).U32(0);
}

ByteWriter& Ticker(ByteWriter& w, const std::string& text, int16_t type)
{
    w.U8(uint8_t(text.size()));
    for (char c : text)
        w.U8(uint8_t(c));
    return w.Zeros(17 - int(text.size())).I16(type);
}

// One content "IBM" (a stock, id 2) in a custom list, 'CL11', no stored charts,
// no page format, empty references.
Bytes MinimalSuite(int32_t contentCount = 1, const char (&type)[5] = "VXLc", int32_t version = 1)
{
    ByteWriter w;
    w.Code("VXLa").Code(type).I32(version).U64(0x0102030405060708ull);
    w.U8(1);                     // navigator visible
    w.I32(3);                    // navigator mode: custom list
    w.I16(0);                    // navigator security type
    EmptyRef(w);                 // portfolio
    w.U8(1).I32(contentCount);   // contents
    Ticker(w.Text("IBM"), "IBM", 1).U8(0).I32(0).I32(2);
    w.U8(1).I32(1).Text("IBM");  // navigator rows
    w.U8(0).I32(0);              // stored chart states
    w.Code("CL11");              // layout
    w.I32(0);                    // current chart
    w.U8(0).I32(0).I32(0);       // zoomed, its layout and current chart
    w.U8(1).I32(0).I32(0);       // contents before the zoom
    w.I32(0);                    // padding
    w.U8(0).U8(0);               // synchronised time scales, contents
    w.Append(Written([](BStream& s) { CChartXAxisRec().StreamOut(s); }));
    w.I32(0).I32(0);             // shared undo history and template: empty blocks
    w.I32(0).I32(0);             // shared selection
    w.U8(0).U8(1);               // toolbar ever hidden, labels shown
    w.I16(1).I16(5);             // tool, line-study kind
    EmptyRef(w);                 // template
    w.U32(3000000000u);          // last ticker-change check
    w.I32(-1);                   // no page format
    w.I16(10).I16(20).I16(500).I16(800).U8(0);   // window position
    w.U32(0).I32(150).U8(0).Code("CL11");        // scroll, splitter, toolbar hidden, layout
    w.U8(1).I32(1).I32(4).I32(2);                // content ids of the cells
    Ticker(w.U8(1).I32(1).I32(20), "IBM", 1);    // tickers of the cells
    return w.bytes;
}

CChartSuiteDocRec Read(const Bytes& bytes)
{
    BVectorStream stream = StreamOf(bytes);
    stream.Rewind();
    CChartSuiteDocRec doc;
    doc.StreamIn(stream);
    return doc;
}

Bytes Write(const CChartSuiteDocRec& doc)
{
    return Written([&](BStream& s) { doc.StreamOut(s); });
}

TEST_F(ChartSuiteDocumentTest, MinimalSuiteReadsFieldByFieldAndWritesBackTheSameBytes)
{
    const Bytes bytes = MinimalSuite();
    const CChartSuiteDocRec doc = Read(bytes);
    EXPECT_EQ(doc.fingerprint, 0x0102030405060708ull);
    EXPECT_EQ(doc.navigatorVisible, 1);
    EXPECT_EQ(doc.navigatorMode, 3);
    EXPECT_TRUE(doc.navigatorPortfolioRef.IsEmpty());
    ASSERT_EQ(doc.contents.size(), 1);
    EXPECT_EQ(doc.contents[0].name.ToUTF8(), "IBM");
    EXPECT_EQ(doc.contents[0].ticker.GetTickerView(), "IBM");
    EXPECT_EQ(doc.contents[0].ticker.GetSecType(), 1);
    EXPECT_EQ(doc.contents[0].id, 2);
    EXPECT_EQ(doc.contents.allowDuplicates, 1);
    ASSERT_EQ(doc.contentNames.size(), 1);
    EXPECT_EQ(doc.fileRecs.size(), 0);
    EXPECT_EQ(doc.fileRecs.allowDuplicates, 0);
    EXPECT_EQ(doc.layoutCode, FourCharCode("CL11"));
    EXPECT_EQ(doc.syncUndoStream.GetLength(), 0);
    EXPECT_EQ(doc.toolbarTextShown, 1);
    EXPECT_EQ(doc.toolValue, 1);
    EXPECT_EQ(doc.lineStudyKind, 5);
    EXPECT_TRUE(doc.templateRef.IsEmpty());
    EXPECT_EQ(doc.lastTickerChangeCheck, 3000000000u);
    EXPECT_TRUE(doc.pageFormat.IsNull());
    EXPECT_EQ(doc.navigatorRec.windowBounds.bottom, 500);
    EXPECT_EQ(doc.navigatorRec.splitterLeft, 150);
    EXPECT_EQ(doc.navigatorRec.layoutCode, FourCharCode("CL11"));
    ASSERT_EQ(doc.navigatorRec.viewContentIds.size(), 1);
    EXPECT_EQ(doc.navigatorRec.viewContentIds[0], 2);
    ASSERT_EQ(doc.navigatorRec.viewTickers.size(), 1);
    EXPECT_EQ(doc.navigatorRec.viewTickers[0].GetTickerView(), "IBM");
    EXPECT_EQ(doc.GetFirstContentId(), 2);
    EXPECT_EQ(Write(doc), bytes);
}

TEST_F(ChartSuiteDocumentTest, FullSuiteRoundTripsByteForByte)
{
    CChartSuiteDocRec doc;
    doc.fingerprint = 77;
    doc.navigatorMode = 1;
    doc.navigatorSecType = 2;
    for (const char* t : {"AA", "BB", "CC"})
    {
        doc.contents.push_back(CChartWindowContentRec(MakeTickerIDFromText(BCFString(t), 1)));
        doc.contentNames.push_back(BCFString(t));
    }
    for (int32_t id : {3, 4})
    {
        CChartWindowFileRec rec(id);
        rec.image->WriteLong(0x11223344);
        rec.undo->WriteShort(7);
        rec.xAxis->barSpacing = 9;
        rec.hasImage = rec.hasXAxis = 1;
        doc.fileRecs.Insert(rec);
    }
    doc.layoutCode = FourCharCode("L212");
    doc.currentChart = 1;
    doc.zoomSavedContentIds.push_back(4);
    doc.syncContents = 1;
    doc.syncTemplateStream.WriteLong(5);
    doc.pageFormat = StHandle(NewHandle(3), false);
    doc.navigatorRec.viewContentIds.items = {2, 3};
    doc.navigatorRec.viewTickers.items = {doc.contents[0].ticker, doc.contents[1].ticker};

    const Bytes first = Write(doc);
    const CChartSuiteDocRec again = Read(first);
    EXPECT_EQ(again.fileRecs.size(), 2);
    EXPECT_EQ(again.fileRecs[1].xAxis->barSpacing, 9);
    EXPECT_EQ(again.fileRecs[1].image->GetLength(), 4);
    EXPECT_EQ(Write(again), first);
}

TEST_F(ChartSuiteDocumentTest, SavingKeepsTheFingerprintOfTheReplacedFile)
{
    BFile file(Environment().Root(), BCFString("Suite.chartsuite"));
    CChartSuiteDocRec doc = Read(MinimalSuite());
    doc.fingerprint = 0;
    doc.WriteFile(file);
    const uint64_t first = doc.fingerprint;
    EXPECT_NE(first, 0u);
    CChartSuiteDocRec read;
    read.ReadFile(file);
    EXPECT_EQ(read.fingerprint, first);
    read.currentChart = 0;
    read.WriteFile(file);
    CChartSuiteDocRec again;
    again.ReadFile(file);
    EXPECT_EQ(again.fingerprint, first);
    EXPECT_EQ(again.contents.size(), 1);
}

TEST_F(ChartSuiteDocumentTest, ASavedSuiteFileHoldsExactlyTheBytesTheSuiteStreams)
{
    // Several times the save's write buffer, with stored charts smaller and larger
    // than it: the file a save leaves holds the suite's streamed bytes, and a save
    // over it (which keeps the fingerprint it finds) leaves them again.
    CChartSuiteDocRec doc;
    std::mt19937 random(80);
    for (int32_t i = 0; i < 300; ++i)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "T%d", i);
        doc.contents.push_back(CChartWindowContentRec(MakeTickerIDFromText(BCFString(text), 1)));
    }
    for (int32_t i = 0; i < 12; ++i)
    {
        CChartWindowFileRec rec(doc.contents[i * 7].id);
        const int32_t size = i % 3 == 0 ? BFile::kWriteBufferBytes + 1000 * i : 3000 * i + 1;
        std::vector<char> image(static_cast<size_t>(size));
        for (char& c : image)
            c = char(random());
        rec.image->WriteBytes(image.data(), size);
        rec.undo->WriteBytes(image.data(), std::min(size, 100));
        rec.hasImage = rec.hasXAxis = 1;
        doc.fileRecs.Insert(rec);
    }
    const auto onDisk = [&] {
        std::ifstream in(Environment().Root() / "Big.chartsuite", std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    BFile file(Environment().Root(), BCFString("Big.chartsuite"));
    doc.WriteFile(file);
    const Bytes first = Write(doc);
    EXPECT_GT(first.size(), size_t(4 * BFile::kWriteBufferBytes));
    EXPECT_EQ(onDisk(), first);
    doc.fingerprint = 0;
    doc.WriteFile(file);
    EXPECT_EQ(onDisk(), first);
    EXPECT_EQ(Write(Read(first)), first);
}

TEST_F(ChartSuiteDocumentTest, WrongTypeNewerVersionCutFilesAndBadCountsAreRefused)
{
    auto codeOf = [](const Bytes& bytes) {
        try
        {
            Read(bytes);
        }
        catch (const BException& e)
        {
            return e.GetCode();
        }
        return 0;
    };
    EXPECT_EQ(codeOf(MinimalSuite(1, "VXLe")), kImproperFileType);
    EXPECT_EQ(codeOf(MinimalSuite(1, "VXLc", 802)), kFileFromNewerVersion);
    EXPECT_EQ(codeOf(MinimalSuite(1, "VXLc", 801)), 0);
    EXPECT_EQ(codeOf(MinimalSuite(0x7FFFFFFF)), kReadErr);

    const Bytes whole = MinimalSuite();
    for (size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_NE(codeOf(Bytes(whole.begin(), whole.begin() + long(cut))), 0) << "cut at " << cut;

    // A failed read leaves the record as it was.
    CChartSuiteDocRec doc = Read(whole);
    BVectorStream cut = StreamOf(Bytes(whole.begin(), whole.end() - 5));
    cut.Rewind();
    EXPECT_THROW(doc.StreamIn(cut), BException);
    EXPECT_EQ(doc.contents.size(), 1);
    EXPECT_EQ(doc.navigatorRec.viewContentIds.size(), 1);
}

TEST_F(ChartSuiteDocumentTest, DamagedBytesReadOrFailCleanlyAndWhatIsReadWritesStably)
{
    const Bytes whole = MinimalSuite();
    for (size_t at = 0; at < whole.size(); ++at)
        for (uint8_t value : {uint8_t(0x00), uint8_t(0x80), uint8_t(0xFF)})
        {
            Bytes damaged = whole;
            damaged[at] = value;
            CChartSuiteDocRec doc;
            try
            {
                doc = Read(damaged);
            }
            catch (const BException&)
            {
                continue;
            }
            const Bytes first = Write(doc);
            EXPECT_EQ(Write(Read(first)), first) << "byte " << at << " = " << int(value);
        }
}

TEST_F(ChartSuiteDocumentTest, ReadFileNamesTheFileInItsError)
{
    const std::filesystem::path path = Environment().Root() / "Cut.chartsuite";
    const Bytes whole = MinimalSuite();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), 30);
    CChartSuiteDocRec doc;
    try
    {
        BFile file(path);
        doc.ReadFile(file);
        FAIL() << "a cut file was read";
    }
    catch (const BException& e)
    {
        EXPECT_NE(e.GetSubjectName().ToUTF8().find("Cut.chartsuite"), std::string::npos);
    }
}

TEST_F(ChartSuiteDocumentTest, StoredIndexesAreChecked)
{
    CChartSuiteDocRec doc = Read(MinimalSuite());
    doc.currentChart = 5;
    CChartSuiteDocRec read = Read(Write(doc));
    EXPECT_EQ(read.currentChart, 0);
    // Within the stored layout's cells it stands, stored cells or not.
    doc.navigatorRec.layoutCode = FourCharCode("CL33");
    doc.currentChart = 8;
    EXPECT_EQ(Read(Write(doc)).currentChart, 8);
    doc.currentChart = -1;
    EXPECT_EQ(Read(Write(doc)).currentChart, 0);
    EXPECT_EQ(read.GetFirstContentId(), 2);
    // No cells stored: the first content.
    read.navigatorRec.viewContentIds.clear();
    EXPECT_EQ(read.GetFirstContentId(), 2);
    read.contents.clear();
    EXPECT_EQ(read.GetFirstContentId(), 0);
}

TEST_F(ChartSuiteDocumentTest, ContentIdsStartAtTwoAndSkipStoredOnes)
{
    EXPECT_EQ(CChartWindowContentRec(MakeTickerIDFromText(BCFString("A"), 1)).id, 2);
    ScopedTestEnvironment fresh;   // the counter back at 1
    CChartSuiteDocRec doc;
    doc.fileRecs.Insert(CChartWindowFileRec(5));
    doc.fileRecs.Insert(CChartWindowFileRec(9));
    Read(Write(doc));
    EXPECT_EQ(TakeContentId(), 11);
}

} // namespace
} // namespace vexil::test
