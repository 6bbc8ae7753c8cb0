/*
 * Drives the inspector's text item pane through its real controls and checks what reaches the
 * chart. Most tests start with SelectText(), which selects mItem on a fresh chart in the active
 * inspector. Edits made in the pane come back as actions built by the recording factory in
 * mActions, whose texts, textSizes and textSize the tests then read. Posted events must be
 * delivered after input and before those records are read. The enclosure menu and the arrow sides
 * are also checked directly, through static functions of the controller.
 */
#include "inspector/ui/CChartInspectorTextItemController.h"

#include "foundation/MenuModel.h"
#include "tests/inspector/ui/InspectorTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>


namespace vexil::test {
namespace {

class InspectorTextItemTest : public InspectorFixture
{
protected:
    // Selects the 12 point text "BUY" and waits until the inspector is active, since typed keys
    // and focus checks need an active window.
    CChartView& SelectText()
    {
        CChartView& chart = MakeChart();
        mItem.text = BCFString("BUY");
        mItem.textSize = 12;
        Inspector().SetSelection(chart.GetView(), 1000000, uint32_t(mItem.id), false, &kWhite, &mItem, true);
        Inspector().ShowWindow();
        Inspector().GetWindowRef()->activateWindow();
        // EXPECT rather than ASSERT, because a fatal assertion returns void and cannot be used in
        // a function returning a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(Inspector().GetWindowRef()));
        return chart;
    }
    // Valid only while a text item is selected: with another kind's controller the cast gives
    // null.
    CChartInspectorTextItemController& Controller()
    {
        return *dynamic_cast<CChartInspectorTextItemController*>(Inspector().GetController());
    }

    static constexpr BRGBAColorRec kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    // A member rather than a local, so the address given to SetSelection stays good after
    // SelectText() returns.
    CChartTextItem mItem{nullptr};
};

TEST_F(InspectorTextItemTest, ASliderDragShowsLiveAndLeavesOneUndoStep)
{
    CChartView& chart = SelectText();
    auto* slider = qobject_cast<QAbstractSlider*>(Control(2040));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 12);
    // What a press on the thumb records, then the drag and the release.
    BControl(slider).SetLongProperty(FourCharCode("CVTg"), 12);
    slider->setSliderDown(true);
    slider->setValue(16);
    slider->setValue(20);
    // The release reports the slider as hit and edited.
    slider->setSliderDown(false);
    QApplication::sendPostedEvents();

    // A live change comes without an old item and is recorded with -1. The release gives the old
    // item, so its pair spans the whole drag, 12 to 20, not the last move from 16.
    const std::vector<std::pair<int32_t, int32_t>> sizes = {{-1, 16}, {-1, 20}, {12, 20}};
    EXPECT_EQ(mActions->textSizes, sizes);
    EXPECT_EQ(mActions->textSize, 20);
    // Undo runs the release's action, which puts back the 12 it captured.
    chart.GetChart().Undo(true);
    EXPECT_EQ(mActions->textSize, 12);
    // The live sizes were never undo steps.
    EXPECT_FALSE(chart.GetChart().CanUndo());
}

TEST_F(InspectorTextItemTest, EachTypedKeyIsOneChangeAndEnterLeavesTheText)
{
    SelectText();
    auto* view = qobject_cast<QPlainTextEdit*>(Control(2001));
    ASSERT_NE(view, nullptr);
    view->setFocus();
    // Puts the keys after "BUY", so the results are "BUYa" and "BUYab".
    view->moveCursor(QTextCursor::End);
    for (const char key : {'a', 'b'}) {
        QTest::keyClick(view, key);
        // Delivered after each key, so one key's change is handled before the next is typed.
        QApplication::sendPostedEvents();
    }
    std::vector<std::string> texts;
    for (const BCFString& text : mActions->texts)
        texts.push_back(text.ToUTF8());
    EXPECT_EQ(texts, (std::vector<std::string>{"BUYa", "BUYab"}));

    // Return types a new line (one more change); Enter takes the focus and sends nothing more.
    QTest::keyClick(view, Qt::Key_Return);
    QApplication::sendPostedEvents();
    ASSERT_EQ(mActions->texts.size(), 3u);
    EXPECT_TRUE(view->hasFocus());
    // The keypad's Enter is a different Qt key from Return, which is how the pane tells the two
    // apart.
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendPostedEvents();
    EXPECT_FALSE(view->hasFocus());
    EXPECT_EQ(mActions->texts.size(), 3u);
}

TEST_F(InspectorTextItemTest, NoEnclosureHidesFillAndFrameAndItsPointers)
{
    CChartView& chart = SelectText();
    mItem.enclosure = kEnclosureNone;
    // The kind and id are those already selected, so the pane refreshes even though this call may
    // not change the selection.
    Inspector().SetSelection(chart.GetView(), 1000000, uint32_t(mItem.id), false, nullptr, &mItem, false);
    for (const int32_t id : {2200, 2210, 2300, 2310})
        EXPECT_FALSE(Control(id)->isVisibleTo(Inspector().GetWindowRef())) << id;
    EXPECT_TRUE(Control(2110)->isVisibleTo(Inspector().GetWindowRef()));

    const auto menu = CChartInspectorTextItemController::BuildEnclosureMenu(mItem);
    ASSERT_EQ(menu->GetCount(), 10);
    // With no enclosure, items 1 and 5 are checked, and items 5 to 9 are disabled.
    EXPECT_TRUE(menu->GetItem(1)->checked);
    EXPECT_TRUE(menu->GetItem(5)->checked);
    for (int32_t i = 5; i < 10; ++i)
        EXPECT_FALSE(menu->GetItem(i)->enabled) << i;
    EXPECT_FALSE(menu->GetItem(0)->enabled);

    // Choosing the rectangle: the fill and frame show once the chart view refreshes.
    CChartTextItem chosen = mItem;
    // The first choice of item 3 sets the rectangle and returns true. Choosing 3 again, or then 5,
    // returns false and the rectangle stays.
    EXPECT_TRUE(CChartInspectorTextItemController::ApplyEnclosureChoice(chosen, 3));
    EXPECT_FALSE(CChartInspectorTextItemController::ApplyEnclosureChoice(chosen, 3));
    EXPECT_FALSE(CChartInspectorTextItemController::ApplyEnclosureChoice(chosen, 5));
    EXPECT_EQ(chosen.enclosure, kEnclosureRectangle);
    Inspector().SetSelection(chart.GetView(), 1000000, uint32_t(mItem.id), false, nullptr, &chosen, false);
    EXPECT_TRUE(Control(2210)->isVisibleTo(Inspector().GetWindowRef()));
    // The same item 6 was disabled while there was no enclosure.
    EXPECT_TRUE(CChartInspectorTextItemController::BuildEnclosureMenu(chosen)->GetItem(6)->enabled);
}

TEST_F(InspectorTextItemTest, ArrowsChooseTheirSide)
{
    struct Case
    {
        UniChar arrow;
        int32_t side;
    };
    // The side numbers do not follow the order of the character codes: left 3, up 1, right 4, down
    // 2. A character that is no arrow gives 0.
    const Case cases[] = {{0x2190, 3}, {0x2191, 1}, {0x2192, 4}, {0x2193, 2}, {u'x', 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CChartInspectorTextItemController::SideOfArrow(c.arrow), c.side) << c.arrow;

    // Picking the down arrow in the pane stores it and its side.
    SelectText();
    auto* symbols = qobject_cast<QComboBox*>(Control(2405));
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(symbols->currentText(), QString(QChar(0x2191)));
    symbols->setCurrentIndex(3);
    // Setting the index from code is not a user's edit, so the hit is reported by hand for the
    // window to store the choice.
    HitAndEdited(symbols);
    EXPECT_EQ(Controller().GetItem().symbol, 0x2193);
    EXPECT_EQ(Controller().GetItem().symbolSide, kSymbolBelow);
}

TEST_F(InspectorTextItemTest, ScreenshotOfTheTextItemPane)
{
    SelectText();
    WindowRef window = Inspector().GetWindowRef();
    EXPECT_EQ(window->windowTitle(), QString("Text Item Inspector"));
    // The picture is only saved for viewing; the checks around it decide the result.
    SaveShot("inspector-text-item.png");
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(Control(2001))->toPlainText(), QString("BUY"));
    EXPECT_EQ(qobject_cast<QAbstractSlider*>(Control(2040))->value(), 12);
}

// A text item just placed, shown with the keys asked for, takes the keys typed next on
// the active window: they replace its text.
TEST_F(InspectorTextItemTest, ANewItemShownOnRequestTakesTheKeysTypedNext)
{
    // SelectText() is not used here: the chart window has to be active first, so that the
    // selection itself must bring up the inspector.
    CChartView& chart = MakeChart();
    QWidget* chartWindow = chart.GetView()->window();
    chartWindow->show();
    chartWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chartWindow));
    mItem.text = BCFString("Text");
    // The last argument asks for the keys. No ShowWindow() call follows, as this call has to show
    // and activate the window.
    Inspector().SetSelection(chart.GetView(), 1000000, uint32_t(mItem.id), true, &kWhite, &mItem, true, true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Inspector().GetWindowRef()));
    auto* view = qobject_cast<QPlainTextEdit*>(Control(2001));
    ASSERT_NE(view, nullptr);
    // On a desktop the focus follows the activation the window manager answers.
    EXPECT_TRUE(QTest::qWaitFor([view] { return QApplication::focusWidget() == view; }, 30000));
    QTest::keyClicks(QApplication::focusWidget(), "Hi");
    QApplication::sendPostedEvents();
    ASSERT_FALSE(mActions->texts.empty());
    // Only the last change counts, since each key sends its own. "Hi" rather than "TextHi" shows
    // that the old text was replaced.
    EXPECT_EQ(mActions->texts.back().ToUTF8(), "Hi");
}

} // namespace
} // namespace vexil::test
