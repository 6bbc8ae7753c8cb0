// Undo in a text view after the view's filter changed what was pasted: the paste and
// its filtering are one step, undone and redone with the keys.
#include "ui/BHITextView.h"

#include "foundation/CharacterFilters.h"
#include "tests/ui/ControlReportFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>

namespace {

class TextViewUndoTest : public vexil::test::ControlReportFixture
{
};

TEST_F(TextViewUndoTest, AFilteredPasteUndoesAndRedoes)
{
    struct Case
    {
        const char* what;
        KeyFilterProcPtr filter;
        int32_t maximum;
        const char* pasted;
        const char* shown;   // after "1" typed and the paste
    } cases[] = {
        {"cut to the maximum", FilterAnyChar, 5, "abcdefgh", "1abcd"},
        {"refused characters left out", FilterDigits, 20, "2a3b4", "1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* edit = new QPlainTextEdit(&window);
        BHITextView view(edit);
        view.SetUpEmpty(-1, 12, 0, c.maximum);
        view.SetFilterProc(c.filter);
        Show();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("1"));
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(view.GetText().ToUTF8(), c.shown);
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(view.GetText().ToUTF8(), "1");
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(view.GetText().ToUTF8(), c.shown);
        delete edit;
    }
}

} // namespace
