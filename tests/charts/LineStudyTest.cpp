// Line studies: their stored form, derived values, validity, equality and the factory.
#include "charts/CLineStudy.h"
#include "charts/ChartIdCounters.h"
#include "charts/LineStudyFactory.h"
#include "charts/LineStudyKinds.h"
#include "charts/LineStyleMenus.h"
#include "foundation/BColorString.h"
#include "foundation/BDate.h"
#include "indicators/engine/IndicatorLegends.h"
#include "foundation/EventTarget.h"
#include "foundation/MenuModel.h"
#include "tests/charts/ChartTestSupport.h"

#include <functional>
#include <memory>
#include <string>

namespace vexil::test {
namespace {

using LineStudyTest = TestEnvironment;

// Turns the derived prices into plain doubles so that a whole result can be listed in one line of
// a test.
std::vector<double> Derived(const CLineStudy& study)
{
    std::vector<double> values;
    for (const BPrice& value : study.derived)
        values.push_back(value.GetDouble());
    return values;
}

// Each number goes back through BPrice before it is compared, so values are matched at the
// precision of a price. The size assertion leaves this helper, though not the calling test, before
// the loop could read past a shorter vector.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(BPrice::FromDouble(actual[i]) == expected[i]) << i << ": " << actual[i];
}

TEST_F(LineStudyTest, StoredFormWithFlagBytesAndReservedRun)
{
    CHorizontalLineStudy study(nullptr);
    // With no line records the three record counts are 0, which keeps the expected bytes free of
    // style data. The derived value is set by hand, as no series is given to compute it.
    study.lines.clear();
    study.prices[0] = BPrice::FromDouble(12.5);
    study.derived[0] = BPrice::FromDouble(12.5);
    // Prices are stored as doubles in units of 0.00001, so 12.5 becomes 1250000.
    const Bytes expected = ByteWriter()
                               .I32(1).I32(study.id).Code("HrzL")   // version, id, type
                               .I32(0).I32(0).I32(0)               // line, horizontal-line, colour records
                               .U8(1).I32(0).I32(0)                // integers: flag, count, byte size
                               .I32(1).F64(1250000.0)              // prices
                               .U8(1).I32(0).I32(0)                // flags: flag, count, byte size
                               .I32(0).I32(0)                      // dates, texts
                               .I32(1).F64(1250000.0)              // derived values
                               .Zeros(240)
                               .bytes;
    EXPECT_EQ(Written([&](BStream& s) { study.StreamOut(s); }), expected);

    BVectorStream in = StreamOf(expected);
    CHorizontalLineStudy kept(in, nullptr, true);
    EXPECT_EQ(kept.id, study.id);
    EXPECT_TRUE(kept.IsEqual(study));
    // The reader has to consume the 240 reserved bytes too; otherwise whatever follows the study
    // in a stream would be read from the wrong place.
    EXPECT_EQ(in.GetBytesLeft(), 0);

    // Read as another kind, the study takes that kind's code: the code names the class.
    in.Rewind();
    // The requested type decides the class and the code, not the type in the stream. The stream
    // holds one derived value, yet the trend line ends up with the six it needs.
    auto other = CreateLineStudy(kTrendLine, nullptr, &in, nullptr, true);
    EXPECT_EQ(other->typeCode, kTrendLine);
    EXPECT_EQ(other->derived.size(), 6);
}

TEST_F(LineStudyTest, ReadWithoutKeepIdTakesAFreshId)
{
    CTrendLineStudy study(nullptr);
    study.id = 500;
    BVectorStream s = StreamOf(Written([&](BStream& out) { study.StreamOut(out); }));
    // Taken after the first study is built, since building one may use up an id itself. Peeking
    // does not advance the counter, so the last check proves that reading took exactly one id.
    const int32_t next = PeekLineStudyId();
    CTrendLineStudy fresh(s, nullptr, false);
    EXPECT_EQ(fresh.id, next);
    EXPECT_EQ(PeekLineStudyId(), next + 1);
}

TEST_F(LineStudyTest, FibonacciLevels)
{
    // After the two anchors come the middle and levels at 38.2 and 61.8 percent of the height,
    // measured from the low, then above the high and below the low: 10 + 3.82, 10 + 6.18, 20 +
    // 3.82, 10 - 3.82, 20 + 6.18, 10 - 6.18. Swapping the anchors swaps only the first two values.
    const struct
    {
        double from;
        double to;
        std::vector<double> levels;
    } cases[] = {
        {10, 20, {10, 20, 15, 13.82, 16.18, 23.82, 6.18, 26.18, 3.82}},
        {20, 10, {20, 10, 15, 13.82, 16.18, 23.82, 6.18, 26.18, 3.82}},
    };
    for (const auto& c : cases)
    {
        CFibonacciLineStudy study(nullptr);
        study.prices[0] = BPrice::FromDouble(c.from);
        study.prices[1] = BPrice::FromDouble(c.to);
        // An empty series is enough, because the levels come from the two prices alone.
        study.SetSeries(CIndicatorData());
        ExpectNear(Derived(study), c.levels);
        EXPECT_TRUE(study.IsValid());
    }
}

TEST_F(LineStudyTest, CycleLines)
{
    // The first two values are the anchor bar, 7, and the anchor plus the period. The rest are the
    // cycle lines over the whole series, starting at 7 mod 5 = 2. A negative period moves only the
    // second value, to 7 - 5 = 2, and a period of 2 yields no cycle lines and an invalid study.
    const struct
    {
        int32_t lines;
        int32_t period;
        std::vector<double> derived;
        bool valid;
    } cases[] = {
        {23, 5, {7, 12, 2, 7, 12, 17, 22}, true},
        {22, 5, {7, 12, 2, 7, 12, 17, 22}, true},
        {23, -5, {7, 2, 2, 7, 12, 17, 22}, true},
        {23, 2, {7, 9}, false},
    };
    for (const auto& c : cases)
    {
        CQuoteLineSeries lines = SeriesOfCloses(std::vector<double>(size_t(c.lines), 1.0));
        CCycleLineStudy study(nullptr);
        // The anchor is kept as a date and turned into a bar index when the series is set, so it
        // must be the date of a bar in that series to give exactly 7.
        study.dates[0] = lines[7].date;
        study.integers[0] = c.period;
        study.SetSeries(RangeOf(lines));
        ExpectNear(Derived(study), c.derived);
        EXPECT_EQ(study.IsValid(), c.valid);
    }
}

// Each kind's value text is its own anchors' values, the first in its line's colour:
// never the base's sample.
TEST_F(LineStudyTest, EachKindsValueTextIsItsAnchorsValues)
{
    BDate first;
    first.SetDate(2024, 3, 14);
    BDate second;
    second.SetDate(2024, 6, 20);
    const BRGBAColorRec white{1, 1, 1, 1};
    const CChartDualRGBARec textColors(BRGBAColorRec{0.2f, 0.2f, 0.2f, 1}, BRGBAColorRec{0.2f, 0.2f, 0.2f, 1});
    // The expected dates use the same formatting as the code under test, so the cases do not
    // depend on how a date is written.
    const std::string d1 = first.Format().ToUTF8();
    const std::string d2 = second.Format().ToUTF8();
    struct Case
    {
        std::shared_ptr<CLineStudy> study;
        std::string text;
    };
    // Builds the study through the factory and then sets its anchors. No series is set afterwards,
    // so the texts must come from the anchors and not from derived values.
    auto make = [&](int32_t type, std::function<void(CLineStudy&)> set) {
        std::shared_ptr<CLineStudy> study = CreateLineStudy(type, nullptr, nullptr, nullptr, false);
        set(*study);
        return study;
    };
    const Case cases[] = {
        {make(kVerticalLine, [&](CLineStudy& s) { s.dates[0] = first.GetSeconds(); }), d1},
        {make(kHorizontalLine, [&](CLineStudy& s) { s.prices[0] = BPrice::FromDouble(1234.5); }), "1,234.50"},
        {make(kCycleLines, [&](CLineStudy& s) { s.dates[0] = first.GetSeconds(); s.integers[0] = 21; }), d1 + "   21"},
        {make(kFibonacciLines, [&](CLineStudy& s) { s.prices.items = {BPrice::FromDouble(10), BPrice::FromDouble(12.25)}; }),
         "10.00 - 12.25"},
        {make(kRegressionLine, [&](CLineStudy& s) { s.dates.items = {first.GetSeconds(), second.GetSeconds()}; }),
         d1 + " - " + d2},
        {make(kTrendLine,
              [&](CLineStudy& s) {
                  s.dates.items = {first.GetSeconds(), second.GetSeconds()};
                  s.prices.items = {BPrice::FromDouble(10), BPrice::FromDouble(12.25)};
              }),
         d1 + "  10.00  -  " + d2 + "  12.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.study->GetName(false).ToUTF8());
        const BColorString value = c.study->GetValueText(0, 0, white, textColors, 2);
        EXPECT_EQ(value.GetText().ToUTF8(), c.text);
        // The run list must hold something before its front is read; an assertion here ends the
        // test instead of touching an empty list.
        ASSERT_FALSE(value.GetRuns().empty());
        EXPECT_EQ(value.GetRuns().front().color, GetLineColor(c.study->lines[0], white, true));
    }
}

TEST_F(LineStudyTest, RegressionFitsTheBarsAfterTheLeftEnd)
{
    // Closes 100 at bar 0, then 2i: a fit over bars 1..10 is exactly 2x, whereas one
    // that took bar 0 in would bend away from it.
    std::vector<double> closes{100};
    for (int i = 1; i <= 12; ++i)
        closes.push_back(2.0 * i);
    const CQuoteLineSeries series = SeriesOfCloses(closes);
    CLinearRegressionLineStudy study(nullptr);
    study.dates[0] = series[0].date;
    study.dates[1] = series[10].date;
    study.SetSeries(RangeOf(series));
    ExpectNear(Derived(study), {0, 10, 0, 20, 2, 0});
    EXPECT_TRUE(study.IsValid());
}

TEST_F(LineStudyTest, SlopedStudiesNeedThreeLines)
{
    // Two bars are one too few for a slope. The trend line marks its left value as invalid, and
    // the regression reports itself as not valid.
    const CQuoteLineSeries series = SeriesOfCloses({5, 6});
    CTrendLineStudy trend(nullptr);
    trend.dates[0] = series[0].date;
    trend.dates[1] = series[1].date;
    trend.SetSeries(RangeOf(series));
    EXPECT_TRUE(trend.derived[2] == kInvalidLineValue);
    CLinearRegressionLineStudy regression(nullptr);
    regression.SetSeries(RangeOf(series));
    EXPECT_FALSE(regression.IsValid());
}

TEST_F(LineStudyTest, TrendLineRunsLeftToRight)
{
    const CQuoteLineSeries series = SeriesOfCloses(std::vector<double>(10, 1.0));
    CTrendLineStudy trend(nullptr);
    // The anchors are given right end first. The derived values put them in bar order, from 12 at
    // bar 2 to 30 at bar 8, so the slope is 18 / 6 = 3 and the intercept 12 - 3 x 2 = 6.
    trend.dates[0] = series[8].date;
    trend.prices[0] = BPrice::FromDouble(30);
    trend.dates[1] = series[2].date;
    trend.prices[1] = BPrice::FromDouble(12);
    trend.SetSeries(RangeOf(series));
    ExpectNear(Derived(trend), {2, 8, 12, 30, 3, 6});
}

TEST_F(LineStudyTest, EqualityIgnoresDerivedValuesAndTargets)
{
    QueuedEventTarget target;
    CTrendLineStudy a(nullptr);
    CTrendLineStudy b(a);
    // The three things changed here, the derived value, the target and the drag readout, belong to
    // one view of the study and not to its content. Assigning an equal study therefore reports no
    // change and leaves the 99 in place.
    b.derived[3] = BPrice::FromDouble(99);
    b.eventTarget = &target;
    b.dragReadout.barA = 4;
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_FALSE(b.AssignFrom(a, false));
    EXPECT_TRUE(b.derived[3] == 99.0);

    b.prices[0] = BPrice::FromDouble(7);
    b.lines[0].line.width = BPrice::FromDouble(3);
    EXPECT_FALSE(a.IsEqual(b));
    // With true as second argument the line style is taken over but the anchors stay: the width
    // becomes 3 while the price remains 0. The result says whether anything changed.
    EXPECT_TRUE(a.AssignFrom(b, true));
    EXPECT_TRUE(a.lines[0].line.width == 3.0);
    EXPECT_TRUE(a.prices[0] == 0.0);
}

TEST_F(LineStudyTest, FactoryPrecedenceAndCodes)
{
    QueuedEventTarget target;
    QueuedEventTarget other;
    CTrendLineStudy source(&target);
    source.prices[0] = BPrice::FromDouble(3);
    BVectorStream stored = StreamOf(Written([&](BStream& s) { source.StreamOut(s); }));

    // A source wins over a stream, which stays unread.
    auto copy = CreateLineStudy(kTrendLine, &source, &stored, &other, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, source.id);
    EXPECT_EQ(copy->eventTarget, &other);
    EXPECT_TRUE(copy->IsEqual(source));
    EXPECT_EQ(stored.GetPosition(), 0);
    EXPECT_NE(dynamic_cast<CTrendLineStudy*>(copy.get()), nullptr);
    EXPECT_EQ(CreateLineStudy(kTrendLine, &source, nullptr, nullptr, false)->eventTarget, &target);

    // This works only because the copies above left the stream at its start. Without a source
    // there is no target to fall back on, so a null target stays null.
    auto read = CreateLineStudy(kTrendLine, nullptr, &stored, nullptr, true);
    EXPECT_TRUE(read->IsEqual(source));
    EXPECT_EQ(read->eventTarget, nullptr);

    auto made = CreateLineStudy(kFibonacciLines, nullptr, nullptr, &other, false);
    EXPECT_EQ(made->lines.size(), 5);
    EXPECT_EQ(made->eventTarget, &other);

    // The read above moved the stream, so it is rewound first. An unknown code then gives null
    // without consuming a byte, and the caller can still read the data in another way.
    stored.Rewind();
    EXPECT_EQ(CreateLineStudy(FourCharCode("Trdl"), nullptr, &stored, nullptr, false), nullptr);
    EXPECT_EQ(stored.GetPosition(), 0);
}

TEST_F(LineStudyTest, ChangesAreAnnouncedToTheTarget)
{
    // Declared before the target that holds a pointer to it, so it is destroyed after that target.
    struct Recorder : EventHandler
    {
        std::vector<uint32_t> ids;
        OSStatus HandleEvent(Event& event) override
        {
            // Other kinds of events are passed over, so the list shows exactly one change
            // announcement with the study's id.
            if (event.GetKind() == kEventLineStudyChanged)
                ids.push_back(*event.GetUInt32(FourCharCode("----")));
            return 0;
        }
    } recorder;
    QueuedEventTarget target;
    target.InstallHandler(&recorder);
    CHorizontalLineStudy study(&target);
    // The event has reached the handler by the time this call returns; the test does nothing in
    // between to deliver it.
    study.SetSeriesAndBroadcast(CIndicatorData());
    EXPECT_EQ(recorder.ids, std::vector<uint32_t>{uint32_t(study.id)});
}

TEST_F(LineStudyTest, LineStyleItems)
{
    // A hidden line and a line of width 0 both give item 2, whatever the other field says: the
    // third case has width 3 and still gives 2. Drop lines follow the same rule with item 7, and
    // their width of 99 stands for item 11.
    const struct
    {
        uint8_t shown;
        double width;
        uint8_t dropShown;
        double dropWidth;
        int32_t thickness;
        int32_t drop;
    } cases[] = {
        {1, 0.0, 0, 0.0, 2, 7}, {1, 2.5, 1, 0.5, 4, 8}, {0, 3.0, 1, 0.0, 2, 7},
        {1, 3.0, 1, 99.0, 5, 11}, {1, 1.0, 1, 2.0, 3, 9},
    };
    for (const auto& c : cases)
    {
        CIndicatorLineRec line;
        line.lineShown = c.shown;
        line.line.width = BPrice::FromDouble(c.width);
        line.dropLinesShown = c.dropShown;
        line.dropLine.width = BPrice::FromDouble(c.dropWidth);
        EXPECT_EQ(GetLineThicknessItem(line), c.thickness);
        EXPECT_EQ(GetDropLineItem(line), c.drop);
    }

    CIndicatorLineRec line;
    line.line.adornment = 0;
    auto menu = BuildLineStylePopup(true, false);
    ASSERT_EQ(menu->GetCount(), 17);
    EXPECT_EQ(BuildLineStylePopup(false, false)->GetCount(), 11);
    EXPECT_EQ(BuildLineStylePopup(true, true)->GetCount(), 5);
    MarkLineStyleItems(line, *menu);
    // Item numbers count from 1 and GetItem from 0, so item 13 is at index 12. An adornment of 0
    // is shown as this item too.
    EXPECT_TRUE(menu->GetItem(12)->checked);   // item 13, "None" under "Adornment:"
    EXPECT_TRUE(ApplyLineStyleItem(line, 13));
    EXPECT_EQ(line.line.adornment, 13);
    // Choosing the item already in effect returns false, so a caller can skip redrawing or saving
    // when nothing changed.
    EXPECT_FALSE(ApplyLineStyleItem(line, 13));
    EXPECT_TRUE(ApplyLineStyleItem(line, 11));
    // The reverse of the table above, where a drop line of width 99 gives item 11.
    EXPECT_TRUE(line.dropLine.width == 99.0);
    EXPECT_EQ(AdornmentMenuItemSegments(14, 0, 0, 88, 20).size(), 5u);
    EXPECT_EQ(AdornmentMenuItemSegments(16, 0, 0, 88, 20).size(), 25u);
    EXPECT_DOUBLE_EQ(AdornmentMenuItemSegments(14, 0, 0, 88, 20)[1].x1, 43.0);
}

} // namespace
} // namespace vexil::test
