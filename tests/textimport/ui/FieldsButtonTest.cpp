#include "textimport/ui/CUTIFieldsButton.h"

#include "foundation/BCFString.h"
#include "tests/ui/SheetTestSupport.h"
#include "ui/BMenu.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <initializer_list>

namespace vexil::test {
namespace {

using FieldsButtonTest = test::SheetTest;

// A fields button drawn on a 90 x 20 tool button in a window, its menu holding the
// column names given.
struct FieldsButtonInWindow
{
    explicit FieldsButtonInWindow(std::initializer_list<const char*> names) : tool(new QToolButton(&window)), button(tool)
    {
        tool->resize(90, 20);
        MenuRef menu = BMenu::NewMenuRef(1, 0);
        for (const char* name : names)
            BMenu(menu).AppendItem(BCFString(name), 0, 0);
        button.AttachMenu(BMenu(menu), int(names.size()));
        button.SetUpCustomDrawing(QImage(), QImage(), QImage());
    }

    QWidget window;
    QToolButton* tool;
    CUTIFieldsButton button;
};

// The grey level of a point between the text and the arrow.
int ShadeOf(QToolButton& tool)
{
    return qGray(tool.grab().toImage().pixel(tool.width() - 20, tool.height() / 2));
}

TEST_F(FieldsButtonTest, AnIgnoredColumnIsShadedAlsoWhenActive)
{
    FieldsButtonInWindow fields({"Ignore", "Date"});
    const int plain = ShadeOf(*fields.tool);
    fields.button.SetMenuValue(1);
    EXPECT_EQ(fields.button.GetSelectedItemText().ToUTF8(), "Ignore");
    EXPECT_LT(ShadeOf(*fields.tool), plain);
}

// Counts the paints a widget gets.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// Drawn while its window was in the back, the button is drawn again once the window
// comes to the front: it does not keep its dimmed look until the pointer passes.
TEST_F(FieldsButtonTest, TheButtonIsDrawnAgainWhenItsWindowBecomesActive)
{
    FieldsButtonInWindow fields({"Date"});
    QWidget& window = fields.window;
    QToolButton* tool = fields.tool;
    // A palette that colours an active window as an inactive one, as many desktop
    // themes do: the activation repaints nothing by itself.
    QPalette palette = window.palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        palette.setBrush(QPalette::Inactive, QPalette::ColorRole(role),
                         palette.brush(QPalette::Active, QPalette::ColorRole(role)));
    window.setPalette(palette);
    // The keyboard goes to another control.
    tool->setFocusPolicy(Qt::NoFocus);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window.isActiveWindow());
    QCoreApplication::processEvents();
    PaintCounter counter;
    tool->installEventFilter(&counter);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
    tool->removeEventFilter(&counter);
}

} // namespace
} // namespace vexil::test
