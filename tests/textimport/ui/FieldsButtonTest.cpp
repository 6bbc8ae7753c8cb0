#include "textimport/ui/CUTIFieldsButton.h"

#include "tests/ui/SheetTestSupport.h"
#include "ui/BMenu.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPalette>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace vexil::test {
namespace {

using FieldsButtonTest = test::SheetTest;

// The grey level of a point between the text and the arrow.
int ShadeOf(QToolButton& tool)
{
    return qGray(tool.grab().toImage().pixel(tool.width() - 20, tool.height() / 2));
}

TEST_F(FieldsButtonTest, AnIgnoredColumnIsShadedAlsoWhenActive)
{
    QWidget window;
    auto* tool = new QToolButton(&window);
    tool->resize(90, 20);
    CUTIFieldsButton button(tool);
    MenuRef menu = BMenu::NewMenuRef(1, 0);
    BMenu(menu).AppendItem(BCFString("Ignore"), 0, 0);
    BMenu(menu).AppendItem(BCFString("Date"), 0, 0);
    button.AttachMenu(BMenu(menu), 2);
    button.SetUpCustomDrawing(QImage(), QImage(), QImage());
    const int plain = ShadeOf(*tool);
    button.SetMenuValue(1);
    EXPECT_EQ(button.GetSelectedItemText().ToUTF8(), "Ignore");
    EXPECT_LT(ShadeOf(*tool), plain);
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
    QWidget window;
    auto* tool = new QToolButton(&window);
    tool->resize(90, 20);
    CUTIFieldsButton button(tool);
    MenuRef menu = BMenu::NewMenuRef(1, 0);
    BMenu(menu).AppendItem(BCFString("Date"), 0, 0);
    button.AttachMenu(BMenu(menu), 1);
    button.SetUpCustomDrawing(QImage(), QImage(), QImage());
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
