// Text dragged from a window of another program and dropped on the holiday and the
// mapping lists, through the X server's drag and drop as a user's drag goes: the rows
// are added as a paste of the same text adds them. A drag that also carries a file's
// address, as a file manager's does, is taken as its text.
#include "tests/quotes/ui/EditorWindowFixture.h"

#include "tests/foundation/BuiltResources.h"
#include "tests/ui/DesktopTestSupport.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <functional>
#include <string>

namespace vexil::test {
namespace {

// Counts the drags the window has taken on its way in (entered and moved, accepted).
class DragWatch : public QObject
{
public:
    int accepted = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if ((event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) && event->isAccepted())
            ++accepted;
        return false;
    }
};

// The other program's window and its drag: started, shown, then pressed and dragged
// onto target, where the button is let go once the drag has been taken there.
class TextDragSource
{
public:
    explicit TextDragSource(const QString& text, bool withFile)
    {
        QStringList arguments{text};
        if (withFile)
            arguments << QStringLiteral("--with-file");
        mProcess.start(QStringLiteral(VEXIL_TEXT_DRAG_SOURCE), arguments);
    }
    ~TextDragSource()
    {
        if (mProcess.state() != QProcess::NotRunning)
        {
            mProcess.kill();
            mProcess.waitForFinished(5000);
        }
    }

    // Drags from the source's window to the point of target's window, and lets go there.
    void DropOn(QWidget* target, QPoint local)
    {
        ASSERT_WAIT(mProcess.canReadLine());
        const QStringList ready = QString::fromUtf8(mProcess.readLine()).trimmed().split(QLatin1Char(' '));
        ASSERT_EQ(ready.size(), 3) << ready.join(QLatin1Char(' ')).toStdString();
        const desktop_detail::ToolRun press = desktop_detail::RunTool(
            QStringLiteral("xdotool"), {QStringLiteral("mousemove"), ready[1], ready[2], QStringLiteral("mousedown"),
                                        QStringLiteral("1")});
        ASSERT_TRUE(press.ok) << press.output.toStdString();
        DragWatch watch;
        target->window()->installEventFilter(&watch);
        // Two moves inside the target, as a hand gives them: the drag enters, then moves.
        for (const QPoint step : {QPoint(-4, -4), QPoint(0, 0)})
        {
            const int before = watch.accepted;
            XMouseMove(target->mapToGlobal(local + step));
            EXPECT_WAIT(watch.accepted > before);
        }
        target->window()->removeEventFilter(&watch);
        XMouseUp();
        ASSERT_WAIT(mProcess.canReadLine());
        mEnded = QString::fromUtf8(mProcess.readLine()).trimmed();
    }
    const QString& Ended() const { return mEnded; }

private:
    QProcess mProcess;
    QString mEnded;
};

class EditorWindowDropDesktopTest : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    }
};

TEST_F(EditorWindowDropDesktopTest, TextDroppedFromAnotherProgramAddsTheRows)
{
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(CHolidaysDBRec{BCFStringMut("NYSE"), {}}, false, nullptr, nullptr);
    CTickerMappingDBRec mappings;
    mappings.name = BCFString("M");
    CTickerMappingDB::GetTickerMappingDB().AddMappingFile(mappings, false, nullptr, nullptr);
    BDate christmasEve;
    christmasEve.SetDate(2026, 12, 24);
    BDate newYear;
    newYear.SetDate(2027, 1, 1);

    struct Row
    {
        const char* what;
        QString text;
        bool withFile;
        std::function<CFileDBEditorWindow&()> open;
        std::function<std::string()> rows;
        std::string expected;
        const char* picture;
    };
    const auto holidayWindow = [this]() -> CFileDBEditorWindow& {
        CHolidaysWindow& window = *CHolidaysWindow::ShowHolidaysWindow();
        Select(window, {"NYSE"});
        window.RebuildItemList();
        return window;
    };
    const auto mappingWindow = [this]() -> CFileDBEditorWindow& {
        CMappingsWindow& window = *CMappingsWindow::ShowMappingsWindow();
        Select(window, {"M"});
        window.RebuildItemList();
        return window;
    };
    const auto holidays = [] {
        std::string text;
        for (const CHoliday& holiday : HolidayEditorKind::GetItemsOf("NYSE"))
            text += holiday.date.Format().ToUTF8() + " " + holiday.name.ToUTF8() + ";";
        return text;
    };
    const auto mapped = [] {
        std::string text;
        for (const CTickerMappingRec& mapping : MappingEditorKind::GetItemsOf("M"))
            text += mapping.GetText().ToUTF8() + ";";
        return text;
    };
    const Row rows[] = {
        {"a holiday", QStringLiteral("12/24/26\tChristmas Eve"), false, holidayWindow, holidays,
         christmasEve.Format().ToUTF8() + " Christmas Eve;", nullptr},
        {"a holiday from a drag that carries a file too", QStringLiteral("1/1/27\tNew Year"), true, holidayWindow,
         holidays, christmasEve.Format().ToUTF8() + " Christmas Eve;" + newYear.Format().ToUTF8() + " New Year;",
         "text-dropped-on-holidays.png"},
        {"a mapping", QStringLiteral("GOOG.L\tGOOGL\tS"), false, mappingWindow, mapped, "GOOG.L\tGOOGL\tS;",
         "text-dropped-on-mappings.png"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        CFileDBEditorWindow& window = row.open();
        QWidget* top = window.GetWindowRef();
        top->show();
        top->raise();
        top->activateWindow();
        ASSERT_TRUE(WaitForWindowManager(top));
        auto* list = qobject_cast<QAbstractScrollArea*>(window.GetItemList().GetControlRef());
        ASSERT_NE(list, nullptr);
        TextDragSource source(row.text, row.withFile);
        ASSERT_NO_FATAL_FAILURE(source.DropOn(list->viewport(), list->viewport()->rect().center()));
        EXPECT_EQ(source.Ended(), QStringLiteral("ended 1"));   // copied
        EXPECT_WAIT_EQ(row.rows(), row.expected);
        EXPECT_EQ(window.GetUndoMenuText().ToUTF8(), "Undo Drag");
        if (row.picture != nullptr)
            SaveWidgetPicture(top, Environment().ArtefactFile(row.picture));
    }
}

} // namespace
} // namespace vexil::test
