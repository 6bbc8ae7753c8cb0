/*
 * Tests the inspector pane of the line studies: what its fields show, what an edit sends and
 * whether its texts fit. Select builds a study of a given kind with known dates and prices, hands
 * it to the inspector and activates the window; the tests then type or click and read the recorded
 * changes, which carry the edited study. Edits are judged by value, so retyping what is stored
 * sends nothing. The chart and the current study live in the fixture, so one test can select
 * several kinds in turn.
 */
#include "inspector/ui/CChartInspectorLineStudyController.h"

#include "charts/LineStudyFactory.h"
#include "foundation/BDate.h"
#include "tests/foundation/CalendarDay.h"
#include "tests/inspector/ui/RecordingInspector.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <functional>

namespace vexil::test {
namespace {

class InspectorLineStudyTest : public RecordingInspectorFixture
{
protected:
    // A study of the kind with known anchors, selected in the shown inspector.
    CLineStudy& Select(int32_t code)
    {
        // One chart serves repeated calls within a test; only the study is replaced.
        if (mChart == nullptr)
            mChart = &MakeChart();
        mStudy = CreateLineStudy(code, nullptr, nullptr, nullptr, false);
        const uint32_t dates[] = {CalendarDay(2024, 1, 2).GetSeconds(), CalendarDay(2024, 2, 1).GetSeconds()};
        const BPrice prices[] = {BPrice::FromDouble(12.5), BPrice::FromDouble(20)};
        // The kind decides how many entries the list has, so the loop also stops at the list's
        // size: a kind with one date gets only January 2, and one with no dates gets nothing.
        for (size_t i = 0; i < mStudy->dates.items.size() && i < 2; ++i)
            mStudy->dates.items[i] = dates[i];
        for (size_t i = 0; i < mStudy->prices.items.size() && i < 2; ++i)
            mStudy->prices.items[i] = prices[i];
        Inspector().SetSelection(mChart->GetView(), 100000, uint32_t(mStudy->id), false, &kWhite, mStudy.get(), true);
        Activate();
        return *mStudy;
    }
    // Fields take the keyboard focus only in the active window.
    void Activate()
    {
        Inspector().ShowWindow();
        Inspector().GetWindowRef()->activateWindow();
        // A fatal gtest assertion needs a function that returns void, so this step could not
        // simply move into Select, which returns a reference.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Inspector().GetWindowRef()));
    }
    QString Text(int32_t id) { return qobject_cast<QLineEdit*>(Control(id))->text(); }

    static constexpr BRGBAColorRec kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    CChartView* mChart = nullptr;
    // Keeps the selected study alive after Select returns, since the inspector is handed only its
    // plain pointer.
    std::shared_ptr<CLineStudy> mStudy;
};

TEST_F(InspectorLineStudyTest, EachFieldStoresItsMember)
{
    using Member = std::function<int64_t(const CLineStudy&)>;
    // The accessors widen their members to int64_t, so dates, prices and integers can share one
    // column of expected values.
    const Member date0 = [](const CLineStudy& s) { return int64_t(s.dates.items[0]); };
    const Member date1 = [](const CLineStudy& s) { return int64_t(s.dates.items[1]); };
    const Member price0 = [](const CLineStudy& s) { return int64_t(s.prices.items[0].GetScaled()); };
    const Member price1 = [](const CLineStudy& s) { return int64_t(s.prices.items[1].GetScaled()); };
    const Member long0 = [](const CLineStudy& s) { return int64_t(s.integers.items[0]); };
    struct Case
    {
        int32_t code;
        int32_t id;
        const char* typed;
        Member member;
        int64_t stored;
    };
    // Prices are expected in units of 1/100000: 101.25 becomes 10125000, and 1,042.125, typed with
    // a thousands separator, becomes 104212500.
    const Case cases[] = {
        {FourCharCode("CycL"), 2010, "3/15/2024", date0, CalendarDay(2024, 3, 15).GetSeconds()},
        {FourCharCode("CycL"), 2110, "-12", long0, -12},   // a negative cycle length is sent negative
        {FourCharCode("FibL"), 2010, "101.25", price0, 10125000},
        {FourCharCode("FibL"), 2110, "99.5", price1, 9950000},
        {FourCharCode("HrzL"), 2010, "1,042.125", price0, 104212500},
        {FourCharCode("LReL"), 2010, "1/3/2024", date0, CalendarDay(2024, 1, 3).GetSeconds()},
        {FourCharCode("LReL"), 2110, "2/9/2024", date1, CalendarDay(2024, 2, 9).GetSeconds()},
        {FourCharCode("TrdL"), 2010, "", date0, 0},          // an emptied date anchors at date 0
        {FourCharCode("TrdL"), 2110, "2/5/2024", date1, CalendarDay(2024, 2, 5).GetSeconds()},
        {FourCharCode("TrdL"), 2020, "13", price0, 1300000},
        {FourCharCode("TrdL"), 2120, "19.875", price1, 1987500},
        {FourCharCode("VrtL"), 2010, "12/31/2023", date0, CalendarDay(2023, 12, 31).GetSeconds()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.id));
        // Changes from the case before must go, or the count of one below would fail from the
        // second case on.
        Recorder().changes.clear();
        Select(c.code);
        TypeAndReturn(c.id, c.typed);
        ASSERT_EQ(Changes().size(), 1u);
        // The change brings back the kind and id that Select passed to SetSelection.
        EXPECT_EQ(Changes()[0].kind, 100000u);
        EXPECT_EQ(Changes()[0].id, uint32_t(mStudy->id));
        EXPECT_FALSE(Changes()[0].live);
        EXPECT_FALSE(Changes()[0].pair);
        EXPECT_EQ(c.member(Changes()[0].As<CLineStudy>()), c.stored);
    }
}

TEST_F(InspectorLineStudyTest, FieldsShowTheAnchorsAndCommitByValue)
{
    Select(FourCharCode("TrdL"));
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("Trendline Inspector"));
    EXPECT_EQ(Text(2010), QString("1/2/24"));   // under the default date settings
    EXPECT_EQ(Text(2020), QString("12.50"));   // at least two decimals
    // 12.500 is the stored price 12.5 and 02/01/2024 is the second date that Select set, so
    // neither Return may send anything.
    TypeAndReturn(2020, "12.500");
    TypeAndReturn(2110, "02/01/2024");
    EXPECT_TRUE(Changes().empty());
}

TEST_F(InspectorLineStudyTest, AFibonacciCheckBoxHidesItsLineOnly)
{
    Select(FourCharCode("FibL"));
    auto* box = qobject_cast<QAbstractButton*>(Control(2300));
    ASSERT_TRUE(box->isChecked());
    box->setChecked(false);
    // setChecked does not emit clicked(), so the user's hit is played separately.
    HitAndEdited(box);
    ASSERT_EQ(Changes().size(), 1u);
    const CLineStudy& sent = Changes()[0].As<CLineStudy>();
    const int expected[] = {1, 1, 0, 0, 0};   // lines 3 and 4 are hidden by default
    for (size_t line = 0; line < 5; ++line)
        EXPECT_EQ(sent.lines.items[line].lineShown, expected[line]) << line;
}

// The Fibonacci rows show their percentages whole, clear of the colour swatches beside
// them, and the labels of the price fields show whole too.
TEST_F(InspectorLineStudyTest, TheFibonacciRowsShowTheirTextsWhole)
{
    Select(FourCharCode("FibL"));
    // Hidden and empty labels are passed over, as their width says nothing about a cut text.
    for (const QLabel* label : Inspector().GetWindowRef()->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
        {
            EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString() << " is cut";
        }
    for (const int32_t id : {2200, 2300, 2400, 2500})
    {
        auto* box = qobject_cast<QAbstractButton*>(Control(id));
        // A row's swatch has the id of its box plus 20, for example 2220 beside 2200.
        const QWidget* swatch = Control(id + 20);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(swatch, nullptr);
        EXPECT_LE(box->sizeHint().width(), box->width()) << box->text().toStdString() << " is cut";
        // Strictly less, because QRect::right() is the last pixel column inside the box: the two
        // may not share even one column.
        EXPECT_LT(box->geometry().right(), swatch->geometry().left()) << box->text().toStdString();
    }
    SaveShot("inspector-fibonacci-rows.png");
}

// A title longer than the title bar holds is cut at its end there, so the kind's name
// reads whole; the window's own title stays whole, and a short one is shown as it is.
TEST_F(InspectorLineStudyTest, ALongTitleIsCutAtItsEndInTheTitleBar)
{
    const QWidget* window = Inspector().GetWindowRef();
    Select(FourCharCode("FibL"));
    EXPECT_EQ(window->windowTitle(), QString("Fibonacci Retracements Inspector"));
    ASSERT_NE(window->windowHandle(), nullptr);
    // The text in the title bar is read from the QWindow, since it may be shorter than the
    // widget's windowTitle.
    const QString shown = window->windowHandle()->title();
    EXPECT_TRUE(shown.startsWith("Fibonacci Retracements")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Without its last character, the ellipsis, the shown title must be a beginning of the whole
    // one, which proves that only the end was cut.
    EXPECT_TRUE(window->windowTitle().startsWith(shown.chopped(1))) << shown.toStdString();

    Select(FourCharCode("TrdL"));
    EXPECT_EQ(window->windowHandle()->title(), QString("Trendline Inspector"));
}

TEST_F(InspectorLineStudyTest, ThicknessNoneClearsTheShownFlag)
{
    Select(FourCharCode("HrzL"));
    // The marked thickness sends nothing.
    Recorder().styleChoices = {0};
    // Choice 0 picks nothing, but the recorder notes which item the menu marks. The second click
    // then picks just that item, and still nothing is sent.
    Click(2030);
    ASSERT_EQ(Recorder().styleMenusShown.size(), 1u);
    ASSERT_EQ(Recorder().styleMenusShown[0].size(), 1u);
    Recorder().styleChoices = {Recorder().styleMenusShown[0][0]};
    Click(2030);
    EXPECT_TRUE(Changes().empty());
    Recorder().styleChoices = {2};   // "None"
    Click(2030);
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Changes()[0].As<CLineStudy>().lines.items[0].lineShown, 0);
}

TEST_F(InspectorLineStudyTest, AStudyWithoutItsEntriesShowsTheDefaults)
{
    // A study whose lists hold nothing (as a damaged chart may give) must not be read past its end.
    CChartView& chart = MakeChart();
    // Built directly and not through Select, which would create the study with its entries. It
    // stays in scope to the end of the test, as the inspector is given its address.
    CLineStudy bare(nullptr);
    bare.typeCode = FourCharCode("TrdL");
    Inspector().SetSelection(chart.GetView(), 100000, 7, false, &kWhite, &bare, true);
    Activate();
    ASSERT_NE(dynamic_cast<CChartInspectorLineStudyController*>(Inspector().GetController()), nullptr);
    EXPECT_EQ(Text(2010), QString());
    TypeAndReturn(2020, "5");
    ASSERT_EQ(Changes().size(), 1u);
    // The price list had no entry 0 when the study was selected, so the study that is sent must
    // have gained one to hold the 5.
    EXPECT_EQ(Changes()[0].As<CLineStudy>().prices.items[0], BPrice::FromDouble(5));
}

} // namespace
} // namespace vexil::test
