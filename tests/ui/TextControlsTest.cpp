/*
 * Checks how typed, pasted and program-set text is filtered and limited, first through plain
 * functions given a TextFilterState, then through BEditText and BHITextView wrapped around real Qt
 * widgets. The widget tests send key events and compare the resulting text, beeps and edit
 * reports. Reading the counts through Take also resets them, so a check covers what happened since
 * the one before. Line scrolling, the gutter strip and the stored view state follow at the end.
 */
#include "ui/BEditText.h"
#include "ui/BHITextView.h"
#include "ui/TextInputRules.h"

#include "foundation/BVectorStream.h"
#include "foundation/CharacterFilters.h"
#include "foundation/TypedTextRules.h"
#include "tests/ui/ControlReportFixture.h"
#include "tests/ui/TypeCharacters.h"
#include "ui/BAutoLayout.h"
#include "ui/BHIView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTest>
#include <QWidget>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using vexil::TextFilterState;

// ---- The rules, without widgets

TEST(TextInputRulesTest, TypedTextIsFilteredWhole)
{
    struct Row
    {
        const char* what;
        std::u16string typed;
        TextFilterState state;
        std::optional<std::u16string> inserted;   // nullopt: refused
    };
    const TextFilterState digits3{2, 3, 0, &FilterDigits, true, true};
    // Takes the state by value and returns the changed copy, so digits3 stays the same for the
    // rows after it.
    auto with = [](TextFilterState s, std::function<void(TextFilterState&)> change) {
        change(s);
        return s;
    };
    // Typed text goes in whole or not at all: "12" would need 2 + 2 = 4 of 3 units and is refused,
    // not cut to "1". With one of three digits selected, 3 - 1 + 1 = 3 still fits. Tab, backspace,
    // delete and the left arrow pass even in a full field, and a null filter switches off the
    // length check too.
    const Row rows[] = {
        {"third digit", u"5", digits3, u"5"},
        {"fourth digit", u"5", with(digits3, [](auto& s) { s.length = 3; }), std::nullopt},
        {"a selected digit is replaced", u"5", with(digits3, [](auto& s) { s.length = 3; s.selected = 1; }), u"5"},
        {"a letter", u"a", digits3, std::nullopt},
        {"two digits where one fits", u"12", digits3, std::nullopt},
        {"tab in a full field", u"\t", with(digits3, [](auto& s) { s.length = 3; }), u"\t"},
        {"backspace in a full field", u"\b", with(digits3, [](auto& s) { s.length = 3; }), u"\b"},
        {"delete in a full field", u"\x7F", with(digits3, [](auto& s) { s.length = 3; }), u"\x7F"},
        {"left arrow in a full field", u"\x1C", with(digits3, [](auto& s) { s.length = 3; }), u"\x1C"},
        {"return as text without line ends", u"\r", digits3, std::nullopt},
        {"return as a key", u"\r", with(digits3, [](auto& s) { s.filterReturn = false; }), u"\r"},
        {"replacing filter", u"ab", TextFilterState{0, 5, 0, &UppercaseUniChar, false, false}, u"AB"},
        {"no filter, no limit", u"abcd", TextFilterState{9, 3, 0, nullptr, true, true}, u"abcd"},
        {"unlimited field near the int32 end", u"x",
         TextFilterState{2000000000, 2000000000, 0, &FilterAnyChar, false, false}, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(vexil::FilterTextInput(row.typed, row.state), row.inserted) << row.what;
}

TEST(TextInputRulesTest, WholeTextIsFilteredThenCut)
{
    struct Row
    {
        const char* what;
        std::u16string text;
        TextFilterState state;
        std::u16string result;
    };
    // Filtering comes before cutting: "a1b2c3d4" becomes "1234" and then "123", whereas cutting to
    // three first would leave "a1b" and so only "1". Without a filter the maximum of 3 is ignored
    // and all six letters stay; a maximum of -1 counts as no room.
    const Row rows[] = {
        {"mixed text keeps its first digits", u"a1b2c3d4", {0, 3, 0, &FilterDigits, true, true}, u"123"},
        {"line ends removed", u"1\r2\t3\x1B\x03", {0, 10, 0, &FilterAnyChar, true, false}, u"123"},
        {"another program's line feed removed", u"AB\tC\nD\r\n", {0, 10, 0, &FilterAnyChar, true, false}, u"ABCD"},
        {"line feeds kept where lines may end", u"1\n2", {0, 10, 0, &FilterAnyChar, false, false}, u"1\n2"},
        {"line ends kept", u"1\r2", {0, 10, 0, &FilterAnyChar, false, false}, u"1\r2"},
        {"replaced", u"ab:c", {0, 10, 0, &UppercaseUniChar, false, false}, u"AB:C"},
        {"no filter keeps even the length", u"abcdef", {0, 3, 0, nullptr, true, true}, u"abcdef"},
        {"empty", u"", {0, 3, 0, &FilterDigits, true, true}, u""},
        {"a negative maximum cuts everything", u"123", {0, -1, 0, &FilterDigits, false, false}, u""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(vexil::FilterWholeText(row.text, row.state), row.result) << row.what;
}

TEST(TextInputRulesTest, ClassicKeyRule)
{
    const TextFilterState full{3, 3, 0, &FilterDigits, true, true};
    const TextFilterState room{2, 3, 0, &FilterDigits, true, true};
    struct Row
    {
        UniChar key;
        bool command;
        const TextFilterState& state;
        bool passes;
    };
    // The command flag lets a letter past the digit filter. Return (13) and backspace (8) pass in
    // a full field, though another digit does not.
    const Row rows[] = {
        {'5', false, room, true}, {'5', false, full, false}, {'a', false, room, false},
        {'a', true, room, true},  {13, false, full, true},   {8, false, full, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(vexil::ClassicKeyPasses(row.key, row.command, row.state), row.passes) << row.key;
}

TEST(TextInputRulesTest, LineScrollingArithmetic)
{
    EXPECT_EQ(vexil::VisibleLines(152, 15), 10);
    EXPECT_EQ(vexil::LinePixelOrigin(4, 15), 60);
    EXPECT_EQ(vexil::VisibleLines(152, 0), 0);
}

// ---- The widgets

class TextControlsTest : public vexil::test::ControlReportFixture
{
protected:
    // Beeps and reports since the last call.
    std::pair<int, int> Take()
    {
        // Both counters are read even where a test looks at one, so neither carries over into the
        // next check. The pair holds beeps first, as the Step rows list them.
        const int edits = TakeEdits();
        return {TakeBeeps(), edits};
    }
};

TEST_F(TextControlsTest, DigitsFieldWithMaximumThree)
{
    auto* edit = new QLineEdit(&window);
    BEditText field(edit);
    field.SetUp(&FilterDigits, 3, false, false);
    Show();
    edit->setFocus();
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char16_t* text;
        int beeps;
        int edits;
    };
    // The steps share one field and run in order, starting from the text the last one left unless
    // they set their own. Text set by the program gives no beep and no edit report, even when five
    // digits are cut to three. A refused key beeps and reports nothing; a paste that loses
    // characters keeps what fits, with one beep and one report.
    const Step steps[] = {
        {"program text", [&] { field.SetText(BCFString("12"), false); }, u"12", 0, 0},
        {"third digit", [&] { QTest::keyClick(edit, Qt::Key_3); }, u"123", 0, 1},
        {"fourth digit", [&] { QTest::keyClick(edit, Qt::Key_4); }, u"123", 1, 0},
        {"backspace in a full field", [&] { QTest::keyClick(edit, Qt::Key_Backspace); }, u"12", 0, 1},
        {"replacing a selected digit",
         [&] {
             field.SetText(BCFString("123"), false);
             // Selects from offset 1 up to 2, the digit 2 alone, so the full field has room again
             // and typing 9 turns 123 into 193.
             field.SetSelection({1, 2});
             QTest::keyClick(edit, Qt::Key_9);
         },
         u"193", 0, 1},
        {"a letter", [&] { field.SetText(BCFString("1"), false); QTest::keyClick(edit, Qt::Key_A); }, u"1", 1, 0},
        {"pasting mixed text",
         [&] {
             field.SetText(BCFString(), false);
             QApplication::clipboard()->setText(QStringLiteral("a1b2c3d4"));
             QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
         },
         u"123", 1, 1},
        {"program text too long", [&] { field.SetText(BCFString("98765"), false); }, u"987", 0, 0},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(field.GetText().View(), std::u16string_view(step.text)) << step.what;
        EXPECT_EQ(Take(), std::make_pair(step.beeps, step.edits)) << step.what;
    }
}

// A field whose record keeps 8-bit text: a character it cannot hold beeps when typed;
// pasted, the whole paste is taken back and the alert names the whole character.
TEST_F(TextControlsTest, AnEightBitFieldRefusesWhatItsTextCannotHold)
{
    auto* edit = new QLineEdit(&window);
    BEditText field(edit);
    field.SetUpRefusing(&FilterMacRomanChar, 8);
    Show();
    edit->setFocus();
    field.SetText(BCFString("Old"), false);
    vexil::test::TypeCharacters(edit, QStringLiteral("\u00E9\u4E2D"));   // é is held, 中 is not
    EXPECT_EQ(edit->text(), QStringLiteral("Old\u00E9"));
    EXPECT_EQ(alerts.GetBeepCount(), 1);
    struct Paste
    {
        QString text;
        QString kept;
        const char* named;   // in the alert; nullptr: none
    };
    // The pastes add up in one field limited to 8 units. The first three are refused whole and
    // leave the 4 units of "Oldé"; "€1" makes it 6, so of the filtered "abcdefgh" only "ab" goes
    // in. With two unfit characters in a paste the alert is expected to quote the first, and the
    // emoji, two UTF-16 units, is named as one character.
    const Paste pastes[] = {
        {QStringLiteral("Caf\u00E9 \u4E2D\u6587"), QStringLiteral("Old\u00E9"), "\u201C\u4E2D\u201D"},
        {QStringLiteral("\U0001F600\u20AC"), QStringLiteral("Old\u00E9"), "\u201C\U0001F600\u201D"},
        // A character the text cannot hold is refused even beside line ends it deletes.
        {QStringLiteral("a\n\u4E2D"), QStringLiteral("Old\u00E9"), "\u201C\u4E2D\u201D"},
        {QStringLiteral("\u20AC1"), QStringLiteral("Old\u00E9\u20AC1"), nullptr},
        // Too long: cut to what fits, with a beep; its tab and line break deleted first.
        {QStringLiteral("a\tb\r\ncdefgh"), QStringLiteral("Old\u00E9\u20AC1ab"), nullptr},
    };
    for (const Paste& paste : pastes) {
        SCOPED_TRACE(paste.text.toStdString());
        const size_t alertsBefore = alerts.GetAlerts().size();
        edit->end(false);
        QApplication::clipboard()->setText(paste.text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), paste.kept);
        ASSERT_EQ(alerts.GetAlerts().size(), alertsBefore + (paste.named ? 1 : 0));
        if (paste.named)
        {
            EXPECT_NE(alerts.GetAlerts().back().message.ToUTF8().find(paste.named), std::string::npos)
                << alerts.GetAlerts().back().message.ToUTF8();
        }
    }
    // One beep came from the typed character and one from the paste that was too long; a paste
    // refused with an alert does not beep as well.
    EXPECT_EQ(alerts.GetBeepCount(), 2);
}

TEST_F(TextControlsTest, ReturnReachesTheDefaultButtonOrBeeps)
{
    // With a default button the return key clicks it; without one the same key beeps. The text
    // stays "ab" both ways, though the field has room for eight more units.
    for (const bool withDefault : {false, true}) {
        QWidget form;
        vexil::GetWindowEventTarget(&form)->InstallHandler(&recorder);
        auto* edit = new QLineEdit(&form);
        auto* button = new QPushButton(QStringLiteral("OK"), &form);
        button->setDefault(withDefault);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        BEditText field(edit);
        field.SetUp(&FilterAnyChar, 10, false, false);
        field.SetText(BCFString("ab"), false);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(field.GetText().View(), u"ab");
        EXPECT_EQ(clicks, withDefault ? 1 : 0);
        EXPECT_EQ(Take().first, withDefault ? 0 : 1);
        // The recorder outlives this form, so it is taken off the form's target before the form is
        // destroyed at the end of the pass.
        vexil::GetWindowEventTarget(&form)->RemoveHandler(&recorder);
    }
}

TEST_F(TextControlsTest, WrapperAndWidgetMayEndInEitherOrder)
{
    auto* edit = new QLineEdit(&window);
    {
        BEditText field(edit);
        field.SetUp(&FilterDigits, 3, false, false);
    }
    // Without its wrapper the field filters nothing.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
    EXPECT_EQ(Take(), std::make_pair(0, 0));

    auto field = std::make_unique<BEditText>(edit);
    field->SetUp(&FilterDigits, 3, false, false);
    // Deleting the widget also takes it out of its parent window, so the window does not delete it
    // a second time.
    delete edit;
    field.reset();   // must not touch the deleted widget
}

TEST_F(TextControlsTest, TextViewLineCountIgnoresATrailingReturn)
{
    auto* edit = new QPlainTextEdit(&window);
    BHITextView view(edit);
    view.SetUpEmpty(-1, 12, 0, kTextUnlimitedLength);
    // A closing return starts no new line in the count, so "one\rtwo" and "one\rtwo\r" both give
    // 2, and empty text gives 0. The return itself is still there in the text read back.
    const struct
    {
        const char* text;
        int32_t lines;
    } rows[] = {{"one\rtwo", 2}, {"one\rtwo\r", 2}, {"one", 1}, {"", 0}};
    for (const auto& row : rows) {
        view.SetText(BCFString(row.text));
        EXPECT_EQ(view.GetLineCount(), row.lines) << row.text;
        EXPECT_EQ(view.GetText(), BCFString(row.text));
    }
}

// A text set in a view set up at a size shows at that size, as the text typed after
// it does: a note reads the same typed and reopened.
TEST_F(TextControlsTest, ATextSetInAViewShowsAtTheSizeTypingGives)
{
    auto* edit = new QPlainTextEdit(&window);
    BHITextView view(edit);
    view.SetUpEmpty(0, 11, 0, kTextUnlimitedLength);
    view.SetText(BCFString("kept\rnote"));
    Show();
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral(" typed"));
    ASSERT_EQ(view.GetText(), BCFString("kept\rnote typed"));
    // Offset 1 lies in "kept", 6 in "note" and 12 in the typed word, so both lines and both ways
    // of entering text are sampled.
    for (const int at : {1, 6, 12})
    {
        QTextCursor cursor(edit->document());
        cursor.setPosition(at);
        // charFormat describes the character before the cursor, so stepping one on makes it report
        // the character at the offset.
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        EXPECT_EQ(cursor.charFormat().font().pointSize(), 11) << "at " << at;
    }
}

TEST_F(TextControlsTest, TextViewPasteIsCutToTheMaximumWithOneBeep)
{
    auto* edit = new QPlainTextEdit(&window);
    BHITextView view(edit);
    view.SetUpEmpty(-1, 12, 0, 5);
    Show();
    QApplication::clipboard()->setText(QStringLiteral("abcdefgh"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view.GetText(), BCFString("abcde"));
    EXPECT_EQ(Take(), std::make_pair(1, 1));
}

TEST_F(TextControlsTest, LineScrollingCountsWholeLines)
{
    auto* edit = new QPlainTextEdit(&window);
    edit->setGeometry(0, 0, 200, 152);
    BHITextView view(edit);
    std::string text;
    // Every line ends in a return, the last one too, yet the count expected below is 40 and not
    // 41.
    for (int line = 1; line <= 40; ++line)
        text += "line " + std::to_string(line) + "\r";
    view.SetUpWithText(BCFString(text.c_str()), -1, 12, 0, kTextUnlimitedLength, true);
    view.SetLineHeight(edit->font(), 12);
    EXPECT_EQ(view.GetLongProperty(FourCharCode("LinH")), BHITextView::LineHeightForFont(edit->font(), 12));
    // A fixed height replaces the one worked out from the font, so the numbers below do not depend
    // on installed fonts: 152 / 15 gives 10 lines.
    view.SetLongProperty(FourCharCode("LinH"), 15);
    Show();

    view.ScrollToVerticalOrigin(4 * 100000.0);
    const TextViewLineScrolling scrolling = view.GetLineScrolling();
    EXPECT_EQ(scrolling.viewLines, 10);
    EXPECT_EQ(scrolling.imageLines, 40);
    EXPECT_EQ(scrolling.originLine, 4);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 4);

    // The view state comes back after the view moved on.
    view.SetSelection(2, 7);
    const HITextViewState state = view.GetViewState();
    EXPECT_EQ(state, (HITextViewState{4, 2, 7}));
    // Scrolling away and clearing the selection first makes sure that the 4, 2 and 7 found
    // afterwards come from the saved state.
    view.ScrollToTopLeft();
    view.SetSelection(0, 0);
    view.SetViewState(state);
    EXPECT_EQ(view.GetViewState(), state);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 4);
}

TEST_F(TextControlsTest, GutterStripTakesTheLeftOfTheView)
{
    auto* edit = new QPlainTextEdit(&window);
    edit->setGeometry(20, 10, 200, 100);
    vexil::SetControlId(edit, 500);
    BHITextView view(edit);
    view.CreateGutterView(30, false, true, false, false, 0, 0, 0, 0);
    Show();
    QWidget* strip = BHIView::FindByID(&window, 510).GetViewRef();
    // The strip takes its 30 pixels out of the view: the view moves from x 20 to 50 and narrows
    // from 200 to 170, so the two together still cover the same area.
    EXPECT_EQ(strip->geometry(), QRect(20, 10, 30, 100));
    EXPECT_EQ(edit->geometry(), QRect(50, 10, 170, 100));
    view.ShowGutterView(false);   // the strip and its one line; the missing lines are skipped
    EXPECT_FALSE(strip->isVisible());
    EXPECT_FALSE(BHIView::FindByID(&window, 512).IsVisible());
}

TEST(TextViewStateTest, StreamsTwelveBigEndianBytes)
{
    // 258 is 0x0102, two different bytes, so a swapped order would show; -2 is FFFFFFFE in two's
    // complement, so the sign has to survive too.
    const unsigned char expected[] = {
        0x00, 0x00, 0x01, 0x02,   // origin 258
        0x00, 0x00, 0x00, 0x05,   // selection start 5
        0xFF, 0xFF, 0xFF, 0xFE,   // selection end -2 (kept as read)
    };
    BVectorStream out;
    BHITextView::StreamOutViewState(out, HITextViewState{258, 5, -2});
    // The comparison below reads 12 bytes, so the length has to be right before it runs.
    ASSERT_EQ(out.GetData().items.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(out.GetData().items.data(), expected, sizeof expected), 0);
    out.SetPosition(0);
    HITextViewState back;
    BHITextView::StreamInViewState(out, back);
    EXPECT_EQ(back, (HITextViewState{258, 5, -2}));
}

} // namespace
