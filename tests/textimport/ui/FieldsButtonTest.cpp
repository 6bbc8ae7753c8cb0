#include "textimport/ui/CUTIFieldsButton.h"

#include "tests/ui/SheetTestSupport.h"
#include "ui/BMenu.h"

#include <gtest/gtest.h>

#include <QToolButton>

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

} // namespace
} // namespace vexil::test
