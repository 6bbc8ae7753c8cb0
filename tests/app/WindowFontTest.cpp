// Every window, sheet and dialog a user reaches, at the application font of 9 pt (the
// standard one the forms are drawn for) and of 12 pt (a common desktop's): each label,
// button, box and pop-up holds its text, each control lies inside its window, each
// label's text keeps a gap from the field beside it, and at 9 pt every window keeps
// the size its form gives it.
#include "app/ApplicationParts.h"
#include "app/ui/TickerCommands.h"
#include "app/ui/VadovuRurozeList.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "quotes/QFileWriteHandle.h"
#include "quotes/ui/CQuotesWindow.h"
#include "quotes/ui/CVadovuRurozeWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/app/WindowCatalogue.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FormFitTestSupport.h"
#include "ui/BBrowser.h"
#include "ui/BWindowController.h"
#include "ui/BrowserCellGeometry.h"
#include "ui/FontFit.h"
#include "ui/NavDialogScript.h"
#include "ui/QtStrings.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QSize>
#include <QScrollBar>
#include <QString>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vexil::test {
namespace {

// The content sizes the forms give at 9 pt on the offscreen platform, as they were
// before texts could grow (on X the style's metrics and the screen give other sizes).
const std::map<std::string, std::string> kSizesAtNinePoints = {
    {"about", "322x70"},
    {"batch-processes", "420x293"},
    {"batch-processes.choose-tickers", "344x245"},
    {"batch-processes.choose-tickers.List", "714x248"},
    {"batch-processes.choose-tickers.Portfolio", "322x177"},
    {"batch-processes.choose-tickers.Security Types", "344x245"},
    {"batch-processes.export-fields", "300x380"},
    {"chart", "617x678"},
    {"chart-inspector", "320x339"},
    {"chart.page-setup", "289x243"},
    {"chart.save-as-template", "440x200"},
    {"chart.save-settings", "400x120"},
    {"create-quote-file", "347x145"},
    {"custom-indicator", "400x269"},
    {"custom-indicator.password", "440x236"},
    {"custom-indicator.save-as", "420x155"},
    {"download", "393x387"},
    {"download-log", "450x319"},
    {"download.account", "380x240"},
    {"download.schedules", "392x216"},
    {"file-browser", "320x439"},
    {"file-browser.new-folder", "380x120"},
    {"file-browser.rename", "400x140"},
    {"function-library", "298x394"},
    {"holidays", "480x395"},
    {"import-document", "673x559"},
    {"import-document.adjust-fields", "420x300"},
    {"import-document.skip-lines", "400x320"},
    {"import-log", "500x419"},
    {"import-queue", "700x399"},
    {"import-settings", "700x481"},
    {"mappings", "620x395"},
    {"notes", "600x375"},
    {"portfolio", "539x419"},
    {"portfolio.add-column", "537x400"},
    {"portfolio.format", "412x272"},
    {"portfolio.trade-data", "344x370"},
    {"preferences", "440x371"},
    {"preferences.Chts", "420x321"},
    {"preferences.Date", "412x261"},
    {"preferences.Decm", "530x341"},
    {"preferences.Genl", "420x269"},
    {"preferences.Numb", "412x189"},
    {"preferences.Port", "412x127"},
    {"preferences.Suit", "440x371"},
    {"quote-editor", "562x487"},
    {"quote-editor.remove-alert", "357x98"},
    {"quote-editor.specs", "444x190"},
    {"quote-editor.split", "444x232"},
    {"quote-file-audit", "480x399"},
    {"quote-file-audit.settings", "292x230"},
    {"scan", "465x369"},
    {"scan.choose-tickers", "344x245"},
    {"scan.choose-tickers.List", "714x248"},
    {"scan.choose-tickers.Portfolio", "322x177"},
    {"scan.choose-tickers.Security Types", "344x245"},
    {"system-test", "547x345"},
    {"system-test.Accounting", "547x345"},
    {"system-test.Parameters", "547x345"},
    {"system-test-results", "636x650"},
    {"system-test-results.format", "460x400"},
    {"trading-system", "595x319"},
    {"upgrade", "628x450"},
    {"vadovururoze", "700x439"},
    {"vadovururoze.market-data", "420x200"},
    {"welcome", "520x359"},
};

// Controls the forms leave short of their texts even at 9 pt: pop-ups whose items
// (file names, indicator names) are longer than the form's width, and a message longer
// than its box; "window/control". Each has to grow by what the larger font adds.
const std::set<std::string> kShortAtNinePoints = {
    "scan/indicatorPopup",          "import-document/holidayFile", "import-document/mappingFile",
    "custom-indicator.password/explanation", "portfolio.add-column/nameMenu", "download.schedules/period",
};

// Their widths (heights, for a wrapped label) at 9 pt.
const std::map<std::string, int> kNinePointExtents = {
    {"scan/indicatorPopup", 200},          {"import-document/holidayFile", 114}, {"import-document/mappingFile", 90},
    {"custom-indicator.password/explanation", 96}, {"portfolio.add-column/nameMenu", 43}, {"download.schedules/period", 94},
};

// Windows whose tab bar shows panes laid out as the tab is chosen: each pane is
// looked at, under "window.tab title".
const std::set<std::string> kTabbedWindows = {"system-test", "scan.choose-tickers", "batch-processes.choose-tickers"};

// The least room between the end of a label's text and the field it names on its right.
constexpr int kLabelGap = 4;

// The control's width for its text (or height for its width, for a wrapped label),
// measured at the point size given.
int NeededAt(QWidget& control, double points, bool wrapped)
{
    const bool ownFont = control.testAttribute(Qt::WA_SetFont);
    const QFont font = control.font();
    QFont sized = font;
    sized.setPointSizeF(font.pointSizeF() * points / QApplication::font().pointSizeF());
    control.setFont(sized);
    const int needed = wrapped ? control.heightForWidth(control.width()) : ControlWidthForText(control);
    control.setFont(ownFont ? font : QFont());
    return needed;
}

std::string FourCharString(OSType code)
{
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

std::string SizeText(const QSize& size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// A control a label names: one the user types into or chooses from.
bool IsLabelledField(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(w) != nullptr)
        return true;
    const auto* button = qobject_cast<const QToolButton*>(w);
    return button != nullptr && button->popupMode() != QToolButton::DelayedPopup;
}

// Where the label's text ends, in the window.
int TextRight(const QLabel& label, const QRect& inWindow)
{
    const int text = std::min(label.sizeHint().width(), inWindow.width());
    if (label.alignment() & Qt::AlignRight)
        return inWindow.right() + 1;
    if (label.alignment() & Qt::AlignHCenter)
        return inWindow.left() + (inWindow.width() + text) / 2;
    return inWindow.left() + text;
}

// One line for each label whose text comes nearer than the gap to the field beside it.
std::vector<std::string> LabelGapFaults(QWidget& window)
{
    std::vector<std::pair<QWidget*, QRect>> fields;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (IsLabelledField(w) && w->isVisibleTo(&window) && IsFormControl(w, &window))
            fields.emplace_back(w, QRect(w->mapTo(&window, QPoint(0, 0)), w->size()));
    std::vector<std::string> faults;
    for (QLabel* label : window.findChildren<QLabel*>())
    {
        if (!label->isVisibleTo(&window) || label->text().isEmpty() || label->wordWrap() ||
            !IsFormControl(label, &window))
            continue;
        const QRect box(label->mapTo(&window, QPoint(0, 0)), label->size());
        const int textRight = TextRight(*label, box);
        for (const auto& [field, rect] : fields)
        {
            // The field on the label's row that starts past its middle, within its
            // reach: the one it names.
            const bool sameRow = std::abs(rect.center().y() - box.center().y()) * 2 < std::min(rect.height(), box.height());
            if (sameRow && rect.left() > box.center().x() && rect.left() < box.right() + 1 + 2 * kLabelGap &&
                rect.left() - textRight < kLabelGap)
                faults.push_back(DescribeFormControl(label) + " ends " + std::to_string(rect.left() - textRight) +
                                 " px from " + DescribeFormControl(field));
        }
    }
    return faults;
}

// One line for each control that cuts its text, lies outside the window or touches
// the field it names.
std::vector<std::string> TextFaults(QWidget& window, const std::string& name, int points)
{
    std::vector<std::string> faults;
    for (QWidget* w : window.findChildren<QWidget*>())
    {
        if (!w->isVisibleTo(&window) || !IsFormControl(w, &window) || w->size().isEmpty())
            continue;
        const std::string key = name + "/" + w->objectName().toStdString();
        const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        if (!window.rect().contains(inWindow))
            faults.push_back(DescribeFormControl(w) + " lies outside the window's " + SizeText(window.size()));
        if (kShortAtNinePoints.count(key) != 0)
        {
            // What the larger font adds to its need, it has beyond its width at 9 pt.
            const bool wrapped = qobject_cast<QLabel*>(w) != nullptr;
            const int added = NeededAt(*w, points, wrapped) - NeededAt(*w, 9, wrapped);
            const int size = wrapped ? w->height() : w->width();
            const auto nine = kNinePointExtents.find(key);
            if (nine != kNinePointExtents.end() && size < nine->second + added)
                faults.push_back(DescribeFormControl(w) + " did not grow by its text's " + std::to_string(added));
            continue;
        }
        const auto* label = qobject_cast<QLabel*>(w);
        const auto* button = qobject_cast<QAbstractButton*>(w);
        int needed = 0;
        if (label != nullptr && !label->text().isEmpty() && label->wordWrap())
        {
            if (w->height() < w->heightForWidth(w->width()))
                faults.push_back(DescribeFormControl(w) + " is lower than its text's " +
                                 std::to_string(w->heightForWidth(w->width())));
        }
        else if (label != nullptr && !label->text().isEmpty())
            needed = w->sizeHint().width();
        else if (qobject_cast<QPushButton*>(w) != nullptr && !button->text().isEmpty())
            needed = ControlWidthForText(*w);
        else if ((qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr) &&
                 !button->text().isEmpty())
            needed = w->sizeHint().width();
        else if (qobject_cast<QComboBox*>(w) != nullptr)
            needed = w->sizeHint().width();
        if (w->width() < needed)
            faults.push_back(DescribeFormControl(w) + " is narrower than its " + std::to_string(needed));
    }
    for (const std::string& fault : LabelGapFaults(window))
        faults.push_back(fault);
    for (QHeaderView* header : window.findChildren<QHeaderView*>())
    {
        if (!header->isVisibleTo(&window) || header->orientation() != Qt::Horizontal)
            continue;
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section)
        {
            const QString heading = header->model()->headerData(section, Qt::Horizontal).toString();
            const int needed = header->fontMetrics().horizontalAdvance(heading) + margins;
            if (!header->isSectionHidden(section) && header->sectionSize(section) < needed)
                faults.push_back(heading.toStdString() + " column is narrower than its heading's " + std::to_string(needed));
        }
    }
    return faults;
}

class WindowFontTest : public AppTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        mFont = QApplication::font();
        QFont font = mFont;
        font.setPointSize(GetParam());
        QApplication::setFont(font);
        RegisterApplicationParts();
        StartUpAndCloseEverything();
    }

    void TearDown() override
    {
        CloseEveryCatalogueWindow(*mApp);
        AppTest::TearDown();
        QApplication::setFont(mFont);
    }

    // Looks at what shows under that name: its faults, its size at 9 pt, its picture
    // at a larger font.
    void Look(QWidget& window, const std::string& name)
    {
        QCoreApplication::processEvents();
        for (const std::string& fault : TextFaults(window, name, GetParam()))
            ADD_FAILURE() << name << ": " << fault;
        if (GetParam() == 9 && QGuiApplication::platformName() == QStringLiteral("offscreen"))
        {
            const auto size = kSizesAtNinePoints.find(name);
            if (size == kSizesAtNinePoints.end())
                ADD_FAILURE() << name << " has no size at 9 pt: " << SizeText(window.size());
            else
                EXPECT_EQ(SizeText(window.size()), size->second) << name;
        }
        else
            SaveWidgetPicture(&window, Environment().ArtefactFile("font" + std::to_string(GetParam()) + "-" + name + ".png"));
    }

    // Each pane of the window's tab bar, as a click on its tab shows it.
    void LookAtEachTab(QWidget& window, QTabBar& tabs, const std::string& name)
    {
        // The ids of the controls shown: the pane's change with it.
        const auto paneControls = [&window] {
            std::set<int> ids;
            for (QWidget* w : window.findChildren<QWidget*>())
                if (w->property("controlId").isValid() && w->isVisibleTo(&window))
                    ids.insert(w->property("controlId").toInt());
            return ids;
        };
        for (int tab = 0; tab < tabs.count(); ++tab)
        {
            if (tab == tabs.currentIndex() || !tabs.isTabEnabled(tab))
                continue;
            const std::string title = tabs.tabText(tab).toStdString();
            const std::set<int> before = paneControls();
            QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(tab).center());
            // The bar shows the tab chosen at once; the window builds its pane only
            // when the hit the bar posts arrives, a turn or two of the event loop later.
            EXPECT_TRUE(QTest::qWaitFor([&] { return paneControls() != before; })) << title;
            EXPECT_EQ(tabs.currentIndex(), tab) << title;
            EXPECT_TRUE(WaitForWindowManager(&window));
            Look(window, name + "." + title);
        }
    }

    QFont mFont;
    // File dialogs and save questions show nothing and wait here.
    NavDialogScript mNavScript;
};

TEST_P(WindowFontTest, EveryWindowShowsItsTextsWholeAndHoldsItsControls)
{
    for (const CatalogueEntry& entry : GetWindowCatalogue())
    {
        const bool shown = VisitCatalogueEntry(*mApp, entry, [&](QWidget& window) {
            Look(window, entry.name);
            if (kTabbedWindows.count(entry.name) != 0)
                for (QTabBar* tabs : window.findChildren<QTabBar*>())
                    if (tabs->isVisibleTo(&window) && IsFormControl(tabs, &window))
                        LookAtEachTab(window, *tabs, entry.name);
            if (std::string(entry.name) != "preferences")
                return;
            // Each pane as its toolbar item shows it.
            for (const OSType pane : {FourCharCode("Suit"), FourCharCode("Chts"), FourCharCode("Port"), FourCharCode("Date"),
                                      FourCharCode("Numb"), FourCharCode("Decm"), FourCharCode("Genl")})
                for (QWidget* item : window.findChildren<QWidget*>())
                    if (item->property("commandID").value<uint32_t>() == pane && item->isVisibleTo(&window))
                    {
                        ClickAsTheUserDoes(item);
                        // The pane sizes the window to itself: it is looked at once the
                        // window manager has answered.
                        EXPECT_TRUE(WaitForWindowManager(&window));
                        Look(window, "preferences." + FourCharString(pane));
                        break;
                    }
        });
        EXPECT_TRUE(shown) << entry.name;
    }
}

// Made taller, closed and opened again, a window and a sheet that keep their size come
// back at it with their texts whole: the size saved holds the texts the window filled
// in, and its limits make room for them before that size is given back.
TEST_P(WindowFontTest, AWindowOpenedAgainKeepsItsSavedSizeWithItsTextsWhole)
{
    for (const char* name : {"import-document", "portfolio.add-column"})
    {
        SCOPED_TRACE(name);
        const auto entry = std::find_if(GetWindowCatalogue().begin(), GetWindowCatalogue().end(),
                                        [name](const CatalogueEntry& e) { return std::string(e.name) == name; });
        ASSERT_NE(entry, GetWindowCatalogue().end());
        QSize closedAt;
        ASSERT_TRUE(VisitCatalogueEntry(*mApp, *entry, [&](QWidget& window) {
            // A size asked while the window manager is still taking the window can be
            // lost to it; a user resizes a window once it is on the screen.
            ASSERT_TRUE(WaitForWindowManager(&window));
            window.resize(window.width(), window.height() + 40);
            ASSERT_TRUE(WaitForWindowManager(&window));
            closedAt = window.size();
        }));
        ASSERT_TRUE(VisitCatalogueEntry(*mApp, *entry, [&](QWidget& window) {
            ASSERT_TRUE(WaitForWindowManager(&window));
            EXPECT_EQ(SizeText(window.size()), SizeText(closedAt));
            for (const std::string& fault : TextFaults(window, name, GetParam()))
                ADD_FAILURE() << fault;
        }));
    }
}

// A VadovuRuroze with a row: the columns sized to their cells' texts (the type names,
// the date and the line count, or their dash) grow with the font as much as those texts
// do, so "Stock" shows whole where it does at 9 pt.
TEST_P(WindowFontTest, VadovuRurozeCellsKeepTheirRoomAtTheFont)
{
    struct SizedColumn
    {
        DataBrowserPropertyID column;
        int widthAtNinePoints;
    };
    constexpr SizedColumn kSizedColumns[] = {
        {kVadovuRurozeTypeColumn, 50}, {kVadovuRurozeDateColumn, 80}, {kVadovuRurozeCountColumn, 60}};
    KnownPortfolioTicker("ACME");
    const auto entry = std::find_if(GetWindowCatalogue().begin(), GetWindowCatalogue().end(),
                                    [](const CatalogueEntry& e) { return std::string(e.name) == "vadovururoze"; });
    ASSERT_NE(entry, GetWindowCatalogue().end());
    ASSERT_TRUE(VisitCatalogueEntry(*mApp, *entry, [&](QWidget&) {
        CVadovuRurozeWindow* window = CVadovuRurozeWindow::Find();
        ASSERT_NE(window, nullptr);
        ASSERT_GT(window->GetRecords().GetCount(), 0);
        BBrowser& list = window->GetList();
        const QFont font = list.GetControlRef()->font();
        const QFontMetrics now(font);
        const QFontMetrics atNine(AtStandardSize(font));
        for (const SizedColumn& sized : kSizedColumns)
        {
            DataBrowserTableViewColumnIndex position = 0;
            ASSERT_EQ(list.GetColumnPosition(sized.column, position), noErr);
            for (int32_t row = 0; row < window->GetRecords().GetCount(); ++row)
            {
                VadovuRurozeCell cell;
                GetVadovuRurozeCellData(window->GetRecords(), DataBrowserItemID(row + 1), sized.column, 2, cell);
                const QString text = QString::fromStdString(cell.text.ToUTF8());
                EXPECT_GE(list.GetColumnWidth(int32_t(position)) - now.horizontalAdvance(text),
                          sized.widthAtNinePoints - atNine.horizontalAdvance(text))
                    << "\"" << text.toStdString() << "\" is cut";
            }
        }
        SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("font" + std::to_string(GetParam()) +
                                                                             "-vadovururoze-rows.png"));
    }));
}

// The entry of the catalogue with that name.
const CatalogueEntry* CatalogueEntryNamed(const char* name)
{
    for (const CatalogueEntry& entry : GetWindowCatalogue())
        if (std::string(entry.name) == name)
            return &entry;
    return nullptr;
}

// Texts with letters that reach below the baseline and up to the capitals' tops.
const char* const kRowTexts[] = {"JNJ", "JPM", "Enter Long", "NYSE Holidays"};

// One line for each list of the window whose rows would cut a text: a cell's text
// starts kCellTextTop below its row's top, and the row's last pixel row parts it
// from the next. The view's rows are as high as the list says they are.
std::vector<std::string> RowFaults(QWidget& window)
{
    std::vector<std::string> faults;
    for (QTreeView* view : window.findChildren<QTreeView*>())
    {
        const BBrowser* list = BBrowser::FromControl(view);
        if (list == nullptr || !view->isVisibleTo(&window))
            continue;
        const std::string name = DescribeFormControl(view);
        const int height = list->GetRowHeight();
        QRect row(0, 0, view->viewport()->width(), height);
        if (view->model()->rowCount() > 0)
        {
            row = view->visualRect(view->model()->index(0, 0));
            if (row.height() != height)
                faults.push_back(name + "'s rows are " + std::to_string(row.height()) + " px high, not its " +
                                 std::to_string(height));
        }
        const QFontMetrics metrics(view->font());
        const int baseline = row.top() + kCellTextTop + metrics.ascent();
        for (const char* text : kRowTexts)
        {
            const QRect box = metrics.boundingRect(QString::fromLatin1(text)).translated(0, baseline);
            if (box.top() < row.top() || box.bottom() >= row.bottom())
                faults.push_back(name + " cuts \"" + text + "\": its rows are " + std::to_string(row.height()) +
                                 " px high");
        }
    }
    return faults;
}

// Every list a user reaches has rows as high as its font's texts need: 18 px at
// 9 pt, more at 12 pt.
TEST_P(WindowFontTest, ListRowsHoldTheirTextsWhole)
{
    int lists = 0;
    for (const CatalogueEntry& entry : GetWindowCatalogue())
        VisitCatalogueEntry(*mApp, entry, [&](QWidget& window) {
            for (QTreeView* view : window.findChildren<QTreeView*>())
                if (const BBrowser* list = BBrowser::FromControl(view); list != nullptr && GetParam() == 9)
                    EXPECT_EQ(list->GetRowHeight(), 18) << entry.name;
            lists += int(window.findChildren<QTreeView*>().size());
            for (const std::string& fault : RowFaults(window))
                ADD_FAILURE() << entry.name << ": " << fault;
        });
    EXPECT_GT(lists, 10);
}

// A first VadovuRuroze with more rows than it shows opens wide enough for every
// column beside its scroll bar, none behind the bar or past the list's edge; at 9 pt
// at its form's size.
TEST_P(WindowFontTest, VadovuRurozeOpensWithEveryColumnInSight)
{
    for (int i = 0; i < 30; ++i)
        KnownPortfolioTicker(("T" + std::to_string(100 + i)).c_str());
    KnownPortfolioTicker("JNJ");
    KnownPortfolioTicker("JPM");
    const CatalogueEntry* entry = CatalogueEntryNamed("vadovururoze");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(VisitCatalogueEntry(*mApp, *entry, [&](QWidget& shown) {
        CVadovuRurozeWindow* window = CVadovuRurozeWindow::Find();
        ASSERT_NE(window, nullptr);
        auto* view = qobject_cast<QTreeView*>(window->GetList().GetControlRef());
        ASSERT_NE(view, nullptr);
        QCoreApplication::processEvents();
        EXPECT_TRUE(view->verticalScrollBar()->isVisible());
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        const QHeaderView* header = view->header();
        for (int section = 0; section < header->count(); ++section)
            EXPECT_LE(header->sectionViewportPosition(section) + header->sectionSize(section),
                      view->viewport()->width())
                << header->model()->headerData(section, Qt::Horizontal).toString().toStdString() << " is cut";
        if (GetParam() == 9 && QGuiApplication::platformName() == QStringLiteral("offscreen"))
            EXPECT_EQ(SizeText(shown.size()), kSizesAtNinePoints.at("vadovururoze"));
        for (const std::string& fault : RowFaults(shown))
            ADD_FAILURE() << fault;
        SaveWidgetPicture(&shown, Environment().ArtefactFile("font" + std::to_string(GetParam()) +
                                                             "-vadovururoze-columns.png"));
    }));
}

// The quote editor shows each Volume whole, its last digit included, beside the
// scroll bar of a file longer than the window: at a larger font the window is as
// much wider as its columns' texts need.
TEST_P(WindowFontTest, QuoteEditorShowsEveryVolumeWhole)
{
    constexpr double kVolumes[] = {264261, 3264261, 987654321};
    constexpr int kLines = 40;
    const CTickerID ticker = KnownPortfolioTicker("VOLM");
    {
        QFileWriteHandle writer(ticker);
        for (int day = 3; day < kLines + 3; ++day)
        {
            CQuoteLineRec line;
            line.date = 3793305600u + uint32_t(day) * 86400u;
            line.open = line.high = line.low = line.close = BPrice::FromDouble(125.5);
            line.volume = BPrice::FromDouble(kVolumes[day % 3]);
            writer.GetFile().lines.InsertLine(line);
        }
    }
    PostTickerCommand(ticker, FourCharCode("QutT"));
    QCoreApplication::processEvents();
    auto* editor = dynamic_cast<CQuotesWindow*>(BWindowController::FindWindowControllerOfKind(kQuotesWindowKind));
    ASSERT_NE(editor, nullptr);
    QWidget* window = editor->GetWindowRef();
    ASSERT_TRUE(WaitForWindowManager(window));
    auto* view = qobject_cast<QTreeView*>(editor->GetList().GetControlRef());
    ASSERT_NE(view, nullptr);
    const int volume = view->header()->logicalIndex(5);
    const QFontMetrics metrics(view->font());
    ASSERT_EQ(view->model()->rowCount(), kLines + 2);
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    for (int row = 0; row < view->model()->rowCount(); ++row)
    {
        BCFString text;
        ASSERT_TRUE(editor->GetCellText(DataBrowserItemID(row + 1), FourCharCode("COLF"), text));
        // Whole within its own column: its text box reaches into the column before it
        // only so far as to keep a long number from being cut, never into its number.
        const QRect cell = view->visualRect(view->model()->index(row, volume));
        EXPECT_LE(cell.right(), view->viewport()->width() - 1) << text.ToUTF8() << " runs past the list";
        EXPECT_GE(cell.width(), metrics.horizontalAdvance(ToQString(text))) << text.ToUTF8() << " is cut";
    }
    for (const std::string& fault : RowFaults(*window))
        ADD_FAILURE() << fault;
    SaveWidgetPicture(window, Environment().ArtefactFile("font" + std::to_string(GetParam()) + "-quote-volumes.png"));
    window->close();
}

// A portfolio fits its window to its rows as high as the font makes them: every
// row, the last included, shows whole, with less than a row's room left below it.
TEST_P(WindowFontTest, APortfolioFitsItsWindowToItsRows)
{
    std::vector<CTickerID> tickers;
    for (const char* text : {"JNJ", "JPM", "KO", "MMM", "MO", "MRK", "PG", "PFE", "T", "XOM"})
        tickers.push_back(KnownPortfolioTicker(text));
    CPortfolioWindow* portfolio = CPortfolioWindow::NewWithTickers(tickers);
    ASSERT_NE(portfolio, nullptr);
    QWidget* window = portfolio->GetWindowRef();
    ASSERT_TRUE(WaitForWindowManager(window));
    QCoreApplication::processEvents();
    auto* view = qobject_cast<QTreeView*>(portfolio->GetBrowser().GetControlRef());
    ASSERT_NE(view, nullptr);
    const int rows = view->model()->rowCount();
    ASSERT_GT(rows, int(tickers.size()) - 1);
    const QRect last = view->visualRect(view->model()->index(rows - 1, 0));
    EXPECT_LE(last.bottom(), view->viewport()->height() - 1) << "the last row is cut";
    EXPECT_LT(view->viewport()->height() - 1 - last.bottom(), last.height()) << "a row's room is left empty";
    for (const std::string& fault : RowFaults(*window))
        ADD_FAILURE() << fault;
    SaveWidgetPicture(window, Environment().ArtefactFile("font" + std::to_string(GetParam()) + "-portfolio-rows.png"));
}

INSTANTIATE_TEST_SUITE_P(Points, WindowFontTest, ::testing::Values(9, 12),
                         [](const ::testing::TestParamInfo<int>& info) { return "At" + std::to_string(info.param); });

} // namespace
} // namespace vexil::test
