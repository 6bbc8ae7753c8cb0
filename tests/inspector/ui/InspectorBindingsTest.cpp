/*
 * Checks how a list of bindings carries values between a record and the inspector's controls. The
 * fixture makes one widget per control id, binds them to a TestItem and shows its values. The
 * tests then edit a widget, report it through FocusChange, HitAndEdited or Click, and look at the
 * item and at the changes the recorder collected. A hit reads the bound rows in list order, so
 * text waiting in one field can be committed by a hit on another control. The last test needs no
 * window and covers price text alone.
 */
#include "inspector/ui/InspectorBindings.h"

#include "charts/LineStyleMenus.h"
#include "foundation/BPricePrefs.h"
#include "ui/BColorButton.h"
#include "tests/inspector/ui/RecordingInspector.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace vexil::test {
namespace {

// The defaults matter to the tests: box takes 8 characters to show although its field accepts 7,
// hidden is 7 so that an unwanted read of a typed 55 is noticed, and line is shared by the colour
// and the style control.
struct TestItem
{
    int16_t count = 20;
    BPrice amount = BPrice::FromDouble(1.5);
    BPrice box = BPrice::FromDouble(0.015625);
    uint32_t date = 0;
    int32_t mode = 2;
    uint8_t flag = 0;
    int32_t hidden = 7;
    CIndicatorLineRec line;
    int32_t side = 3;
    CChartDualRGBARec pair;
};

enum : int32_t
{
    kCount = 2010,
    kAmount = 2020,
    kBox = 2030,
    kMode = 2040,
    kFlag = 2050,
    kHidden = 2060,
    kColor = 2070,
    kStyle = 2080,
    kSide = 2090,
    kPair = 2100,
};

// Fills the mode popup, whose widget is made empty. Values are one-based: mode 2 is "Two", at
// index 1.
vexil::MenuModel ModeMenu()
{
    vexil::MenuModel menu;
    for (const char* text : {"One", "Two", "Three"})
        menu.AppendItem(BCFString(text));
    return menu;
}

class InspectorBindingsTest : public RecordingInspectorFixture
{
protected:
    using B = InspectorBindings<TestItem>;

    InspectorBindingsTest()
    {
        // The widgets must exist before the bindings are set up on them; Update comes last and
        // puts the item's values into them.
        WindowRef window = Inspector().GetWindowRef();
        for (int32_t id : {kCount, kAmount, kBox, kHidden})
            Make<QLineEdit>(window, id);
        Make<QComboBox>(window, kMode);
        // A pop-up that lists its own items in the form: "-" holds a separator's place.
        Make<QComboBox>(window, kSide)->addItems({"Above", "-", "Below"});
        Make<QCheckBox>(window, kFlag);
        Make<QToolButton>(window, kColor);
        Make<QToolButton>(window, kPair);
        Make<QPushButton>(window, kStyle);
        // Each accessor returns a reference, so one lambda serves both for showing the member and
        // for storing what was read. The recorded changes carry this item's address.
        bindings.Bind(&Inspector(), item,
                      {B::IntField(kCount, [](TestItem& i) -> auto& { return i.count; }, FilterDigits, 5,
                                   B::ClampTo(0, 100)),
                       B::PriceField(kAmount, [](TestItem& i) -> auto& { return i.amount; }, -99, true,
                                     FilterNumberChars, 30),
                       B::PriceField(kBox, [](TestItem& i) -> auto& { return i.box; }, -99, false,
                                     FilterUnsignedNumberChars, 7),
                       B::Popup(kMode, [](TestItem& i) -> auto& { return i.mode; }).Menu(ModeMenu),
                       // Read before the flag: it is read under the flag as it stood.
                       B::IntField(kHidden, [](TestItem& i) -> auto& { return i.hidden; }, FilterDigits, 3)
                           .ReadIf([](const TestItem& i) { return i.flag != 0; })
                           .ShownIf([](const TestItem& i) { return i.flag != 0; }),
                       B::Check(kFlag, [](TestItem& i) -> auto& { return i.flag; }),
                       B::Color(kColor, [](TestItem& i) -> auto& { return i.line; }),
                       B::Style(kStyle, [](TestItem& i) -> auto& { return i.line; }),
                       B::Popup(kSide, [](TestItem& i) -> auto& { return i.side; }),
                       B::ColorPair(kPair, [](TestItem& i) -> auto& { return i.pair; })});
        bindings.Define();
        bindings.SetUp();
        bindings.Update();
    }

    template <class W>
    static W* Make(WindowRef window, int32_t id)
    {
        auto* widget = new W(window);
        widget->setProperty("controlId", id);
        return widget;
    }
    QLineEdit* Edit(int32_t id) { return qobject_cast<QLineEdit*>(Control(id)); }
    // The user's typing: replaces the text through the field's own editing.
    void Type(int32_t id, const QString& text)
    {
        // insert() replaces the selection and is checked by a field's validator, which setText()
        // would bypass.
        Edit(id)->selectAll();
        Edit(id)->insert(text);
    }
    void Leave(int32_t id) { bindings.FocusChange(Control(id)); }

    // Declared before bindings, so it is destroyed after them and the address they were given
    // stays valid.
    TestItem item;
    B bindings;
};

// The typed text is compared with the member by value, so "020" against 20 and "1.500000" against
// 1.5 commit nothing. An empty count reads as 0, which differs from 20 and is sent.
TEST_F(InspectorBindingsTest, FieldsCommitOnlyWhenTheParsedValueDiffers)
{
    struct Case
    {
        int32_t id;
        const char* typed;
        size_t changes;
    };
    const Case cases[] = {
        {kCount, "020", 0}, {kCount, "20", 0}, {kAmount, "1.50", 0}, {kAmount, "1.500000", 0},
        {kCount, "21", 1},  {kCount, "", 1},   {kAmount, "1.6", 1},
    };
    for (const Case& c : cases) {
        // Assigning keeps the item's address. Update then replaces the text left by the previous
        // case, which could otherwise be read again.
        item = TestItem();
        bindings.Update();
        Recorder().changes.clear();
        Type(c.id, c.typed);
        EXPECT_EQ(bindings.FocusChange(Control(c.id)), kEventNotHandledErr);
        EXPECT_EQ(Changes().size(), c.changes) << c.id << " " << c.typed;
    }
    // The last two committed what they read: an empty count is 0.
    EXPECT_EQ(item.amount, BPrice::FromDouble(1.6));
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Changes()[0].data, &item);
    EXPECT_FALSE(Changes()[0].live);
    EXPECT_FALSE(Changes()[0].pair);
}

// The maximum length limits typing, not the value shown. If the text were cut to "0.01562", the
// hit on the mode popup would read that back and change box without the user touching it.
TEST_F(InspectorBindingsTest, ShownValuesAreNeverCutAndUnrelatedCommitsKeepThem)
{
    // 8 characters in a 7-character field.
    EXPECT_EQ(Edit(kBox)->text(), QString("0.015625"));
    qobject_cast<QComboBox*>(Control(kMode))->setCurrentIndex(2);
    bindings.HitAndEdited(Control(kMode));
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(item.mode, 3);
    EXPECT_EQ(item.box, BPrice::FromDouble(0.015625));
    EXPECT_EQ(Edit(kBox)->text(), QString("0.015625"));
}

// The separator's place counts as an item: side 3 is index 2, "Below", and choosing index 0 stores
// 1.
TEST_F(InspectorBindingsTest, APopupWithoutAMenuKeepsTheItemsOfItsForm)
{
    auto* side = qobject_cast<QComboBox*>(Control(kSide));
    ASSERT_EQ(side->count(), 3);
    EXPECT_EQ(side->currentText(), QString("Below"));
    side->setCurrentIndex(0);
    bindings.HitAndEdited(side);
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(item.side, 1);
    // Showing the value again, as every refresh does, leaves the items in place.
    bindings.SetUp();
    bindings.Update();
    ASSERT_EQ(side->count(), 3);
    EXPECT_EQ(side->itemText(0), QString("Above"));
    EXPECT_EQ(side->itemText(2), QString("Below"));
    EXPECT_EQ(side->currentIndex(), 0);
}

// An insert or paste is taken or refused as a whole. A refusal leaves the text as it was,
// selection or not, so the previous string is expected again.
TEST_F(InspectorBindingsTest, KeyFiltersGovernTypingAndPasteButNotDeletion)
{
    QLineEdit* box = Edit(kBox);
    box->end(false);
    box->backspace();                       // shortening an over-long value is allowed
    EXPECT_EQ(box->text(), QString("0.01562"));
    box->insert("1");                        // growing past 7 characters is refused
    EXPECT_EQ(box->text(), QString("0.01562"));
    box->selectAll();
    box->insert("12.5x");                    // a refused character refuses the paste
    EXPECT_EQ(box->text(), QString("0.01562"));
    box->selectAll();
    box->insert("-1");                       // no sign in this field
    EXPECT_EQ(box->text(), QString("0.01562"));
    box->selectAll();
    box->insert("123 456");
    EXPECT_EQ(box->text(), QString("123 456"));
    box->selectAll();
    // Eight characters are refused outright, where QLineEdit's own maxLength would keep the first
    // seven.
    box->insert("12345678");                 // typed beyond the maximum
    EXPECT_EQ(box->text(), QString("123 456"));
    // Pastes through the clipboard follow the same rules.
    QApplication::clipboard()->setText("9.5x");
    box->selectAll();
    box->paste();
    EXPECT_EQ(box->text(), QString("123 456"));
    QApplication::clipboard()->setText("9.5");
    box->selectAll();
    box->paste();
    EXPECT_EQ(box->text(), QString("9.5"));
}

// ReadIf guards the reading and ShownIf the visibility. Both look at the item, not at the check
// box, so the order of the rows decides whether a read sees the old flag or the new one.
TEST_F(InspectorBindingsTest, HooksClampOnReadAndSkipHiddenRows)
{
    EXPECT_FALSE(Control(kHidden)->isVisibleTo(Inspector().GetWindowRef()));
    Type(kHidden, "55");
    // The field accepts this text; the limit is applied when it is read, so 250 is stored as 100.
    Type(kCount, "250");
    Leave(kCount);
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(item.count, 100);
    EXPECT_EQ(item.hidden, 7);               // its row is read only with the flag set

    qobject_cast<QCheckBox*>(Control(kFlag))->setChecked(true);
    bindings.HitAndEdited(Control(kFlag));
    // The hidden row is read before the flag, so it still went unread.
    EXPECT_EQ(item.flag, 1);
    EXPECT_EQ(item.hidden, 7);
    bindings.Update();
    EXPECT_TRUE(Control(kHidden)->isVisibleTo(Inspector().GetWindowRef()));
    bindings.HitAndEdited(Control(kFlag));
    EXPECT_EQ(item.hidden, 7);               // Update showed 7 again
    // With the flag set, a hit on any bound popup will do: mode itself is unchanged, yet hidden
    // goes from 7 to 55.
    Type(kHidden, "55");
    bindings.HitAndEdited(Control(kMode));
    EXPECT_EQ(item.hidden, 55);
}

// A line has a dark and a light variant of its colour, and a pick is written to the one for the
// present background, light on white. Had it gone to the other, dark.red would be 1.
TEST_F(InspectorBindingsTest, ColoursGoToTheBackgroundsVariant)
{
    const BRGBAColorRec white{1.0f, 1.0f, 1.0f, 1.0f};
    Inspector().SetSelection(nullptr, 0, 0, false, &white, nullptr, false);
    BColorButton button;
    button.AttachByID(kColor, Inspector().GetWindowRef());
    button.SetColor(RGBColor{65535, 0, 0}, true);
    bindings.HitAndEdited(Control(kColor));
    EXPECT_EQ(item.line.line.colors.light.red, 1.0f);
    EXPECT_EQ(item.line.line.colors.dark.red, 0.0f);
}

TEST_F(InspectorBindingsTest, AColourPairKeepsTheHalfOfTheOtherBackground)
{
    const BRGBAColorRec white{1.0f, 1.0f, 1.0f, 1.0f};
    item.pair.dark = BRGBAColorRec{0.0f, 0.0f, 1.0f, 1.0f};
    item.pair.light = BRGBAColorRec{0.0f, 1.0f, 0.0f, 1.0f};
    Inspector().SetSelection(nullptr, 0, 0, false, &white, nullptr, false);
    // Shows the pair again for the white background, so the swatch holds the light half before the
    // pick.
    bindings.Update();
    BColorButton button;
    button.AttachByID(kPair, Inspector().GetWindowRef());
    EXPECT_EQ(button.GetColor().green, 65535);   // the light half on white
    button.SetColor(RGBColor{65535, 0, 0}, true);
    bindings.HitAndEdited(Control(kPair));
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(item.pair.light.red, 1.0f);
    EXPECT_EQ(item.pair.light.green, 0.0f);
    EXPECT_EQ(item.pair.dark.blue, 1.0f);
    EXPECT_EQ(item.pair.dark.red, 0.0f);
}

TEST_F(InspectorBindingsTest, StyleMenuSendsOnlyAChangedLineAndReadsNothingElse)
{
    Type(kCount, "33");                       // not committed: the menu must not read it
    const int32_t marked = GetLineThicknessItem(item.line);
    // The answers for the two clicks in turn: first the thickness the line has already, which must
    // send nothing, then item 5, which gives a width of 3.
    Recorder().styleChoices = {uint16_t(marked), 5};
    EXPECT_EQ(bindings.Click(Control(kStyle)), 0);
    EXPECT_TRUE(Changes().empty());
    ASSERT_EQ(Recorder().styleMenusShown.size(), 1u);
    EXPECT_NE(std::find(Recorder().styleMenusShown[0].begin(), Recorder().styleMenusShown[0].end(), marked),
              Recorder().styleMenusShown[0].end());
    bindings.Click(Control(kStyle));
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(item.line.line.width, BPrice::FromDouble(3.0));
    EXPECT_EQ(item.count, 20);
    EXPECT_EQ(bindings.Click(Control(kMode)), kEventNotHandledErr);
}

// At least two decimals, so 3 gives "3.00"; beyond six the value is rounded, so 1234.1234567 ends
// in .123457.
TEST(InspectorPriceText, AtLeastTwoOfUpToSixDecimalsWithTheMarkers)
{
    BPricePrefs european;
    european.decimalMarker = ',';
    european.thousandsMarker = '.';
    struct Case
    {
        double value;
        const char* plain;
        const char* marked;
    };
    const Case cases[] = {
        {12.5, "12.50", "12,50"},          {3.0, "3.00", "3,00"},
        {0.015625, "0.015625", "0,015625"}, {1234.1234567, "1,234.123457", "1.234,123457"},
        {-0.1, "-0.10", "-0,10"},
    };
    BPricePrefs plain;
    for (const Case& c : cases) {
        EXPECT_EQ(FormatStudyPrice(BPrice::FromDouble(c.value), &plain), BCFString(c.plain)) << c.value;
        EXPECT_EQ(FormatStudyPrice(BPrice::FromDouble(c.value), &european), BCFString(c.marked)) << c.value;
        // The way back from text to price. For 1234.1234567 it needs the price made from seven
        // decimals to equal the one read from six.
        EXPECT_EQ(ParseStudyPrice(BCFString(c.marked), &european), BPrice::FromDouble(c.value)) << c.value;
    }
}

} // namespace
} // namespace vexil::test
