// Windows that must show what they hold whole: the About box, the Preferences
// toolbar under the menu bar and the function library's texts. Each is opened as a
// user opens it (the catalogue's way) and kept as a picture.
#include "app/ApplicationParts.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/WindowCatalogue.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <cstring>
#include <functional>
#include <string>

namespace vexil::test {
namespace {

class WholeWindowsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
    }

    static const CatalogueEntry& Entry(const char* name)
    {
        for (const CatalogueEntry& entry : GetWindowCatalogue())
            if (std::strcmp(entry.name, name) == 0)
                return entry;
        ADD_FAILURE() << name << " is not in the catalogue";
        return GetWindowCatalogue().front();
    }

    // Opens the catalogue's entry, keeps its picture and hands it to look.
    void Look(const char* name, const std::function<void(QWidget&)>& look)
    {
        const bool shown = VisitCatalogueEntry(*mApp, Entry(name), [&](QWidget& window) {
            SaveWidgetPicture(&window, Environment().ArtefactFile(std::string("whole-") + name + ".png"));
            look(window);
        });
        EXPECT_TRUE(shown) << name;
    }
};

// Where a label's text does not show whole: its wrapped text's bounds against the
// label's (the height only when asked).
std::string CutText(const QLabel& label, bool height)
{
    const QFontMetrics metrics(label.font());
    const int flags = label.wordWrap() ? int(Qt::TextWordWrap) : 0;
    const QRect room = label.contentsRect();
    const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 100000), flags, label.text());
    if (label.text().isEmpty() || (needed.width() <= room.width() && (!height || needed.height() <= room.height())))
        return {};
    return label.objectName().toStdString() + " needs " + std::to_string(needed.width()) + "x" +
           std::to_string(needed.height()) + " in " + std::to_string(room.width()) + "x" +
           std::to_string(room.height()) + ": " + label.text().toStdString();
}

TEST_F(WholeWindowsTest, FunctionLibraryShowsEveryFunctionsTextsWhole)
{
    Look("function-library", [&](QWidget& window) {
        QWidget* list = FindControl<QWidget>(&window, 1200);
        ASSERT_NE(list, nullptr);
        auto* view = qobject_cast<QAbstractItemView*>(list);
        if (view == nullptr)
            view = list->findChild<QAbstractItemView*>();
        ASSERT_NE(view, nullptr);
        const int rows = view->model()->rowCount();
        ASSERT_GT(rows, 10);
        view->setFocus();
        int cut = 0;
        for (int row = 0; row < rows; ++row) {
            QTest::keyClick(view, row == 0 ? Qt::Key_Home : Qt::Key_Down);
            if (row == 4 || row == 12)
                SaveWidgetPicture(&window, Environment().ArtefactFile("whole-function-library-row" + std::to_string(row) + ".png"));
            // Nothing runs past the right edge; the syntax line and the notes show whole,
            // the description from its first line on.
            for (int id : {1500, 1510, 1550, 1551, 1552}) {
                auto* label = FindControl<QLabel>(&window, id);
                ASSERT_NE(label, nullptr);
                const std::string problem = CutText(*label, id != 1510);
                if (!problem.empty() && ++cut < 10)
                    ADD_FAILURE() << "row " << row << ": " << problem;
            }
        }
        EXPECT_EQ(cut, 0);
        EXPECT_TRUE(FindControl<QLabel>(&window, 1510)->alignment() & Qt::AlignTop);
    });
}

TEST_F(WholeWindowsTest, PreferencesToolbarItemsLieInTheToolbarBelowTheMenuBar)
{
    Look("preferences", [&](QWidget& window) {
        auto* bar = window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(bar, nullptr);
        const int top = bar->geometry().bottom() + 1;
        constexpr int kToolbarHeight = 56;
        int items = 0;
        for (OSType panel : {FourCharCode("Suit"), FourCharCode("Chts"), FourCharCode("Port"), FourCharCode("Date"),
                             FourCharCode("Numb"), FourCharCode("Decm"), FourCharCode("Genl")}) {
            for (QWidget* child : window.findChildren<QWidget*>()) {
                if (child->property("commandID").value<uint32_t>() != panel)
                    continue;
                ++items;
                const QRect item(child->mapTo(&window, QPoint(0, 0)), child->size());
                EXPECT_GE(item.top(), top) << panel;
                EXPECT_LE(item.bottom(), top + kToolbarHeight - 1) << panel;
            }
        }
        EXPECT_EQ(items, 7);
    });
}

TEST_F(WholeWindowsTest, AboutBoxIsTitledAsItsMenuItemAndShowsItsTextsWhole)
{
    Look("about", [&](QWidget& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("About Vexil"));
        // Modeless: the other windows stay in use while it shows.
        EXPECT_EQ(box.windowModality(), Qt::NonModal);
        EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
        EXPECT_GE(box.width(), box.fontMetrics().horizontalAdvance(box.windowTitle()) + 100);
        int texts = 0;
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (label->text().isEmpty() || !label->isVisible())
                continue;
            ++texts;
            EXPECT_EQ(CutText(*label, true), std::string());
        }
        EXPECT_GE(texts, 1);
    });
}

} // namespace
} // namespace vexil::test
