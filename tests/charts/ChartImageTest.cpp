// The chart image: byte-exact hand-made images, round trips, appending, id counters,
// refusals, the merge of drawings and the saved undo actions.
#include "charts/CChartFile.h"
#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartActionRegistry.h"
#include "charts/ChartIdCounters.h"
#include "charts/LineStudyKinds.h"
#include "foundation/BAction.h"
#include "tests/charts/ChartTestSupport.h"

namespace vexil::test {
namespace {

using ChartImageTest = ChartTest;

// The hand-made headers and the streams seeded before a write share this value, so a written image
// can match the expected one byte for byte.
constexpr uint64_t kFingerprint = 0x0123456789ABCDEFull;

// Appends the 20 bytes that open an image: two four-byte codes, a four-byte version and the
// eight-byte fingerprint. The type is taken as an array of five chars, so the compiler accepts a
// four-letter literal with its closing null and refuses a shorter or longer one.
ByteWriter& Header(ByteWriter& w, const char (&type)[5], int32_t version = 1)
{
    return w.Code("VXLa").Code(type).I32(version).U64(kFingerprint);
}

// Appends the 134 bytes of chart settings that a new chart writes. The offset worked out in
// HeightsThatSumToNothingAreShared depends on this size.
ByteWriter& DefaultSpecs(ByteWriter& w)
{
    return w.Rgba(1, 1, 1, 1).Rgba(1, 1, 1, 1).Rgba(1, 1, 1, 1).Rgba(0, 0, 0, 1).Grey(0.55f).Grey(0.45f)
        .Grey(0.1f).Grey(0.9f).U8(0).U8(0x3F).Text("");
}

// Appends the 55 bytes of a new chart's date axis, which the same offset sum counts. The widths
// and order of the fields are the format itself, so changing one shifts everything after it.
ByteWriter& DefaultDateAxis(ByteWriter& w)
{
    return w.I16(4).I16(1).I16(2).I16(-2).U32(0).U32(0).I16(0).I16(5).I16(4).U8(0).I32(0).F64(100000.0).I32(0)
        .I32(3).F64(500000.0).I32(1);
}

// Goes directly after an axis id; the counts of indicators, line studies and text items follow it.
ByteWriter& DefaultAxisSpecs(ByteWriter& w)
{
    return w.I16(999).I16(2).U8(0).I16(1).F64(0).I16(2).F64(0).I16(1).F64(0).I16(2).F64(0).I16(4).I16(1);
}

// One pane with one axis (id 7) holding a horizontal line at 2.5 (id 41) and a text
// item "Hi" (id 9); ticker "XYZ", stock.
Bytes HandMadeImage(int32_t studyCode = kHorizontalLine)
{
    ByteWriter w;
    Header(w, "VXLc");
    // The symbol is a length byte and its letters in a field of 18 bytes, 1 + 3 + 14 here. The
    // two-byte kind after it brings the ticker to 20 bytes.
    w.U8(3).U8('X').U8('Y').U8('Z').Zeros(14).I16(1);   // ticker
    DefaultSpecs(w);
    DefaultDateAxis(w);
    w.I32(1);                                             // one pane
    w.F32(1.0f).U8(0).I16(1).I16(1).Text("");             // height, hidden, heading
    w.I32(1).I32(7);                                      // one axis, its id
    DefaultAxisSpecs(w);
    w.I32(0);                                             // no indicators
    // The code stands ahead of the study and again inside it as its type. The parameter changes
    // just the outer one, so a caller can ask for an unknown kind while the rest of the image
    // stays well formed.
    w.I32(1).I32(studyCode);                              // one line study, its code
    w.I32(1).I32(41).Code("HrzL");                        // version, id, type
    // A price is stored as its value times 100000, so 250000.0 reads back as 2.5.
    w.I32(0).I32(0).I32(0).U8(1).I32(0).I32(0).I32(1).F64(250000.0).U8(1).I32(0).I32(0).I32(0).I32(0);
    w.I32(1).F64(250000.0).Zeros(240);
    w.I32(1);                                             // one text item
    w.I32(1).I32(9).U8(1).U8(0).Text("Hi").I32(2).I32(6).I32(12).U8(1).Rgba(1, 1, 1, 1).Rgba(0, 0, 0, 1);
    w.U8(1).Rgba(0, 0, 0, 1).Rgba(1, 1, 1, 1).U8(1).Grey(0.4f).Grey(0.6f).U16(0x2191).I32(14);
    w.Grey(0.7f).Grey(0.3f).I32(1).U8(1).U32(0).F64(0).I32(0).F32(0).F32(0).Zeros(240);
    return w.bytes;
}

// The size is the sum of the parts: 20 for the header, 20 for the ticker, 134 for the settings, 55
// for the date axis and 4 for the pane count, 233 in all.
TEST_F(ChartImageTest, EmptyChartIs233BytesAndKeepsTheFingerprint)
{
    ByteWriter expected;
    Header(expected, "VXLc");
    expected.Zeros(18).I16(0);   // empty ticker
    DefaultSpecs(expected);
    DefaultDateAxis(expected);
    expected.I32(0);             // no panes
    ASSERT_EQ(expected.bytes.size(), 233u);

    // A header already at the position keeps its fingerprint.
    BVectorStream stream = StreamOf(ByteWriter().Code("VXLa").Code("VXLc").I32(1).U64(kFingerprint).bytes);
    CChartFile chart;
    chart.StreamOut(stream, kChartFileType, false);
    EXPECT_EQ(BytesOf(stream), expected.bytes);
}

// Reads one image twice. With ids kept, the axis, study and text item come back as 7, 41 and 9;
// without, in a fresh context, each is numbered 1.
TEST_F(ChartImageTest, HandMadeImageWithAndWithoutKeepIds)
{
    {
        BVectorStream in = StreamOf(HandMadeImage());
        CChartFile chart;
        chart.StreamIn(in, kChartFileType, nullptr, true);
        EXPECT_EQ(chart.ticker.GetTicker().ToUTF8(), "XYZ");
        ASSERT_EQ(chart.panes.size(), 1);
        const CChartYAxisRec& axis = *chart.panes[0]->axes[0];
        EXPECT_EQ(axis.id, 7);
        ASSERT_EQ(axis.lineStudies.size(), 1);
        EXPECT_EQ(axis.lineStudies[0]->id, 41);
        EXPECT_NE(dynamic_cast<CHorizontalLineStudy*>(axis.lineStudies[0].get()), nullptr);
        EXPECT_TRUE(axis.lineStudies[0]->prices[0] == 2.5);
        ASSERT_EQ(axis.textItems.size(), 1);
        EXPECT_EQ(axis.textItems[0]->id, 9);
        EXPECT_EQ(axis.textItems[0]->text.ToUTF8(), "Hi");
        // Keeping an id has to push its counter past it: after 41 the next study must get at least
        // 42, or a new drawing could share an id with one just read.
        EXPECT_GE(PeekLineStudyId(), 42);
        EXPECT_GE(PeekTextItemId(), 10);
        // Written again, the image is the same bytes.
        BVectorStream out = StreamOf(ByteWriter().Code("VXLa").Code("VXLc").I32(1).U64(kFingerprint).bytes);
        chart.StreamOut(out, kChartFileType, false);
        EXPECT_EQ(BytesOf(out), HandMadeImage());
    }
    // The ids of 1 expected below need counters that start over, hence the new context, for which
    // the test kinds are registered again. The first chart and its streams went out of scope with
    // the block above.
    Environment().RecreateContext();
    RegisterChartTestKinds();
    BVectorStream in = StreamOf(HandMadeImage());
    CChartFile chart;
    chart.StreamIn(in, kChartFileType, nullptr, false);
    const CChartYAxisRec& axis = *chart.panes[0]->axes[0];
    EXPECT_EQ(axis.id, 1);
    EXPECT_EQ(axis.lineStudies[0]->id, 1);
    EXPECT_EQ(axis.textItems[0]->id, 1);
}

// A chart of a bars pane with a horizontal line and a text item, and a second pane.
void FillChart(CChartFile& chart)
{
    // The literal is split because a hex escape takes in as many hex digits as follow it: written
    // as one, A, B and C would become part of the escape instead of the three letters that the
    // length byte announces.
    chart.ticker.SetTickerFromPString(reinterpret_cast<ConstStr255Param>("\x03" "ABC"));
    chart.InsertIndicator(MakeIndicator(FourCharCode("Bars")), -1, -1, -1);
    chart.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1);
    auto study = std::make_shared<CHorizontalLineStudy>(nullptr);
    study->prices[0] = BPrice::FromDouble(12.25);
    // The study goes to pane 0 and the text item to pane 1, both on the first axis, so an image of
    // this chart carries drawings in two panes.
    chart.InsertLineStudy(study, 0, 0, -1);
    chart.InsertTextItem(std::make_shared<CChartTextItem>(nullptr), 1, 0, -1);
}

TEST_F(ChartImageTest, RoundTripWithAndWithoutDrawings)
{
    CChartFile chart;
    FillChart(chart);
    const Bytes image = Written([&](BStream& s) { chart.StreamOut(s, kChartFileType, false); });

    BVectorStream in = StreamOf(image);
    CChartFile read;
    read.StreamIn(in, kChartFileType, nullptr, true);
    // Seeding the output with the image's first 20 bytes carries its fingerprint over; without
    // them the two images could differ in the header alone.
    BVectorStream again = StreamOf(Bytes(image.begin(), image.begin() + 20));
    read.StreamOut(again, kChartFileType, false);
    EXPECT_EQ(BytesOf(again), image);
    EXPECT_TRUE(read.HasLineStudiesOrTextItems());

    // The last argument true leaves line studies and text items out of the image, while both panes
    // are still written.
    const Bytes bare = Written([&](BStream& s) { chart.StreamOut(s, kChartTemplateFileType, true); });
    BVectorStream bareIn = StreamOf(bare);
    CChartFile plain;
    plain.StreamIn(bareIn, kChartTemplateFileType, nullptr, true);
    EXPECT_FALSE(plain.HasLineStudiesOrTextItems());
    EXPECT_EQ(plain.panes.size(), 2);
    BVectorStream bareAgain = StreamOf(Bytes(bare.begin(), bare.begin() + 20));
    plain.StreamOut(bareAgain, kChartTemplateFileType, true);
    EXPECT_EQ(BytesOf(bareAgain), bare);
}

TEST_F(ChartImageTest, ReadingAppendsPanes)
{
    CChartFile chart;
    FillChart(chart);
    const Bytes image = Written([&](BStream& s) { chart.StreamOut(s, kChartFileType, false); });
    BVectorStream in = StreamOf(image);
    // The chart's own two panes stay and the two from the image follow them, which makes four. The
    // image holds ids that this chart already uses, so it is read without keeping them.
    chart.StreamIn(in, kChartFileType, nullptr, false);
    EXPECT_EQ(chart.panes.size(), 4);
}

// All four bad images are read into the same chart, and its state is checked once at the end, so a
// trace left by any of them shows up there.
TEST_F(ChartImageTest, RefusalsLeaveTheChartAsItWas)
{
    CChartFile chart;
    FillChart(chart);
    const Bytes image = Written([&](BStream& s) { chart.StreamOut(s, kChartFileType, false); });

    BVectorStream otherType = StreamOf(image);
    EXPECT_EQ(ThrownCode([&] { chart.StreamIn(otherType, kChartTemplateFileType, nullptr, false); }), 900001);
    // The version fills bytes 8 to 11, high byte first, behind the two four-byte codes; the last
    // two of them are enough to make it 802.
    Bytes newer = image;
    newer[11] = 0x22;   // version 0x322 = 802
    newer[10] = 0x03;
    BVectorStream tooNew = StreamOf(newer);
    EXPECT_EQ(ThrownCode([&] { chart.StreamIn(tooNew, kChartFileType, nullptr, false); }), 900002);
    // The image ends in the 240-byte tail of the last text item, so cutting 100 bytes makes the
    // read fail after nearly everything has been taken in. A reader that changed the chart as it
    // went would already have added panes.
    BVectorStream cut = StreamOf(Bytes(image.begin(), image.end() - 100));
    EXPECT_NE(ThrownCode([&] { chart.StreamIn(cut, kChartFileType, nullptr, false); }), 0);
    BVectorStream unknownStudy = StreamOf(HandMadeImage(FourCharCode("Trdl")));
    EXPECT_NE(ThrownCode([&] { chart.StreamIn(unknownStudy, kChartFileType, nullptr, false); }), 0);
    EXPECT_EQ(chart.panes.size(), 2);
    // The hand-made image carries XYZ, so this catches a ticker that was replaced before the
    // unknown study was reached.
    EXPECT_EQ(chart.ticker.GetTicker().ToUTF8(), "ABC");
}

TEST_F(ChartImageTest, HeightsThatSumToNothingAreShared)
{
    Bytes image = HandMadeImage();
    // The pane's height sits after header, ticker, settings, date axis and count.
    const size_t at = 20 + 20 + 134 + 55 + 4;
    // Checks that the offset, 233, still points at the height: 1.0f is 3F 80 00 00 with the high
    // byte first. A change in the size of an earlier part fails here instead of corrupting some
    // other field.
    ASSERT_EQ(image[at], 0x3F);   // 1.0f
    // Clearing the first two bytes turns the height into 0.0f. Heights that sum to zero cannot be
    // scaled to 1, so they are shared out evenly, and a lone pane gets the whole.
    image[at] = 0;
    image[at + 1] = 0;
    BVectorStream in = StreamOf(image);
    CChartFile chart;
    chart.StreamIn(in, kChartFileType, nullptr, false);
    EXPECT_EQ(chart.panes[0]->height, 1.0f);
    // FF C0 00 00 is a NaN. It compares false with every number, so a check for a sum of zero or
    // less would let it through; the read has to refuse it explicitly.
    image[at] = 0xFF;   // a NaN
    image[at + 1] = 0xC0;
    BVectorStream nan = StreamOf(image);
    EXPECT_NE(ThrownCode([&] { chart.StreamIn(nan, kChartFileType, nullptr, false); }), 0);
}

TEST_F(ChartImageTest, MergeCarriesFirstAxisDrawingsToTheMatchingPane)
{
    CChartFile stored;
    stored.InsertIndicator(MakeIndicator(FourCharCode("Bars")), -1, -1, -1);
    auto trend = std::make_shared<CTrendLineStudy>(nullptr);
    stored.InsertLineStudy(trend, 0, 0, -1);
    stored.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1);
    stored.InsertIndicator(MakeIndicator(kTestKind), 1, -1, -1);
    // This line sits on the second axis of pane 1, so the merge must leave it behind even though
    // the other chart has a matching pane.
    stored.InsertLineStudy(std::make_shared<CHorizontalLineStudy>(nullptr), 1, 1, -1);
    BVectorStream image;
    stored.StreamOut(image, kChartFileType, false);

    CChartFile chart;
    // The price plot is of another kind than the stored one, Cand against Bars, and the two panes
    // must still be matched.
    chart.InsertIndicator(MakeIndicator(FourCharCode("Cand")), -1, -1, -1);
    chart.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1);
    chart.MergeDrawingsFrom(&image, kChartFileType);
    ASSERT_EQ(chart.panes[0]->axes[0]->lineStudies.size(), 1);
    EXPECT_EQ(chart.panes[0]->axes[0]->lineStudies[0]->id, trend->id);
    EXPECT_EQ(chart.panes[0]->axes[0]->lineStudies[0]->typeCode, kTrendLine);
    EXPECT_FALSE(chart.PaneHasDrawings(1).first);

    BVectorStream empty;
    // An empty stream and a null one both mean there is nothing to merge: no throw, and the trend
    // line is neither lost nor doubled.
    chart.MergeDrawingsFrom(&empty, kChartFileType);
    chart.MergeDrawingsFrom(nullptr, kChartFileType);
    EXPECT_EQ(chart.panes[0]->axes[0]->lineStudies.size(), 1);
}

// The least an action needs to be made by the registry and read from a history: a code and a name.
// Doing and undoing are empty, so reading one cannot touch the chart.
class RecordedAction : public BAction
{
public:
    explicit RecordedAction(int32_t code) : BAction(code) {}
    BCFString GetName() const override { return BCFString("Recorded"); }

protected:
    void DoAction() override {}
    void UndoAction() override {}
};

// Builds a saved history by hand. It opens with one less than the number of actions, so 1 for two
// of them, and the number itself comes after the two fixed values.
Bytes History(std::initializer_list<const char*> codes)
{
    ByteWriter w;
    w.I32(int32_t(codes.size()) - 1).I32(100).U8(1).I32(int32_t(codes.size()));
    for (const char* code : codes)
    {
        // Packs four letters into a code, the first one highest: "Body" becomes 0x426F6479. The
        // cast to uint8_t keeps a char above 0x7F from being sign-extended over the letters before
        // it.
        const int32_t value = (int32_t(uint8_t(code[0])) << 24) | (int32_t(uint8_t(code[1])) << 16) |
                              (int32_t(uint8_t(code[2])) << 8) | int32_t(uint8_t(code[3]));
        w.I32(value).I32(value).U64(0).U8(1).U8(0);   // code, then the action's own form
    }
    return w.bytes;
}

TEST_F(ChartImageTest, SavedUndoActions)
{
    for (const char* code : {"Body", "XAxs"})
    {
        const int32_t value = (int32_t(uint8_t(code[0])) << 24) | (int32_t(uint8_t(code[1])) << 16) |
                              (int32_t(uint8_t(code[2])) << 8) | int32_t(uint8_t(code[3]));
        // The maker outlives this loop, so it captures the code by value.
        RegisterChartAction(value, [value] { return std::make_unique<RecordedAction>(value); });
    }
    CChartFile chart;
    FillChart(chart);
    BVectorStream good = StreamOf(History({"Body", "XAxs"}));
    // The qualified name picks the history reader of the base class; CChartFile has a StreamIn of
    // its own for chart images.
    chart.BActionUndoer::StreamIn(good);
    EXPECT_EQ(chart.GetActions().size(), 2);

    // Zzzz has no registered maker. One such action drops the whole history, the two good ones
    // read before it included, without a throw and without touching panes or drawings.
    BVectorStream bad = StreamOf(History({"Body", "XAxs", "Zzzz"}));
    chart.BActionUndoer::StreamIn(bad);
    EXPECT_FALSE(chart.HasActions());
    EXPECT_EQ(chart.panes.size(), 2);
    EXPECT_TRUE(chart.HasLineStudiesOrTextItems());
}

} // namespace
} // namespace vexil::test
