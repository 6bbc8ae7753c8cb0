// The inspector follows the chart a user works on: the current cell of the front
// chart window, through cell changes, window activation and closing; and closing a
// changed chart window asks its question by the suite's name.
#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/DocumentOpeners.h"
#include "app/ui/FileBrowserList.h"
#include "charts/ChartValueScale.h"
#include "charts/ui/CChartTrackings.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartActionFactory.h"
#include "charts/ui/ChartTrackingFactory.h"
#include "charts/ui/ChartViewActionFactory.h"
#include "formula/FormulaDocuments.h"
#include "foundation/AliasRecord.h"
#include "foundation/BFile.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/IndicatorFactory.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "tests/charts/ui/ChartWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BToolbarItemView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

class ChartWindowInspectorTest : public ChartWindowFixture
{
protected:
    ChartWindowInspectorTest() { CChartInspectorWindow::RegisterForms(); }
    ~ChartWindowInspectorTest() override
    {
        for (BWindowController* other : BWindowController::GetWindowControllersOfKind(kChartWindowKind))
            if (other != mWindow) {
                static_cast<BDocument*>(other)->SetModified(false);
                other->GetWindowRef()->close();
            }
        if (CChartInspectorWindow* inspector = CChartInspectorWindow::FindChartInspectorWindow())
            BWindowController::DisposeWindow(inspector->GetWindowRef());
        FlushDeferredDeletes();
    }

    static CChartInspectorWindow& Inspector() { return *CChartInspectorWindow::GetChartInspectorWindow(); }
    // The window in front as a user brings it there: on a desktop through the window
    // manager, once the windows shown before it (the inspector) are mapped, since one
    // mapped later would take the activation from it.
    static void Activate(CChartWindow& window)
    {
        window.GetWindowRef()->show();
        ASSERT_TRUE(BringToFront(window.GetWindowRef()));
    }
    // The chart view of the window's current cell, as the inspector knows it.
    static QWidget* Current(CChartWindow& window)
    {
        return window.GetChartView(window.GetSuite().doc.currentChart)->GetView();
    }
    // A click on a toolbar button: pressed, and released a moment later.
    static void Click(QWidget* item)
    {
        const QPointF at = item->rect().center();
        auto released = std::make_shared<bool>(false);
        QTimer::singleShot(20, item, [item, at, released] {
            QMouseEvent release(QEvent::MouseButtonRelease, at, at, item->mapToGlobal(at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(item, &release);
            *released = true;
        });
        QMouseEvent press(QEvent::MouseButtonPress, at, at, item->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(item, &press);
        ASSERT_TRUE(QTest::qWaitFor([&] { return *released; }, 5000));
        // What the click posted arrives on the next turns of the loop.
        QCoreApplication::processEvents();
    }
};

TEST_F(ChartWindowInspectorTest, TheInspectorEditsTheCurrentCellsChart)
{
    Inspector();
    CChartWindow& window = OpenTwoByTwo(12);
    Activate(window);
    EXPECT_EQ(Inspector().GetChartView(), Current(window));
    // Option-Tab makes the next cell current; the inspector goes with it.
    QTest::keyClick(window.GetWindowRef(), Qt::Key_Tab, Qt::AltModifier);
    ASSERT_EQ(window.GetSuite().doc.currentChart, 1);
    EXPECT_TRUE(window.GetChartView(1)->HasCellMark());
    EXPECT_EQ(Inspector().GetChartView(), Current(window));
    // Next shows the next content in that cell: a new chart, which the inspector edits.
    const std::string before(window.GetChartView(1)->GetChart().ticker.GetTickerView());
    Click(window.GetToolbarItem(1).GetView());
    EXPECT_NE(std::string(window.GetChartView(1)->GetChart().ticker.GetTickerView()), before);
    EXPECT_EQ(Inspector().GetChartView(), Current(window));
}

TEST_F(ChartWindowInspectorTest, TheInspectorFollowsTheFrontWindowAndLetsGoOfAClosedOne)
{
    Inspector();
    CChartWindow& first = OpenSuite({"AAAA", "BBBB"}, FourCharCode("CL11"), 0);
    Activate(first);
    ASSERT_TRUE(OpenChartForTicker(MakeTickerIDFromText(BCFString("BBBB"), 1), -1));
    const auto windows = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
    ASSERT_EQ(windows.size(), 2u);
    auto& second = static_cast<CChartWindow&>(*windows[1]);
    Activate(second);
    EXPECT_EQ(Inspector().GetChartView(), Current(second));
    Activate(first);
    EXPECT_EQ(Inspector().GetChartView(), Current(first));
    Activate(second);

    // Closing the front window hands the inspector to the other one...
    second.GetWindowRef()->close();
    FlushDeferredDeletes();
    EXPECT_EQ(Inspector().GetChartView(), Current(first));
    // ...and closing the last leaves it on no chart.
    first.GetWindowRef()->close();
    FlushDeferredDeletes();
    mWindow = nullptr;
    EXPECT_EQ(Inspector().GetChartView(), nullptr);
}

// A trend line drawn with the mouse is extended across the chart, both ways, while
// the inspector's check box is on, and drawn between its anchors only while it is off.
TEST_F(ChartWindowInspectorTest, ATrendLineExtendsAcrossTheChartAsTheInspectorsBoxSays)
{
    SetChartActionFactory(std::make_shared<ChartViewActionFactory>());
    RegisterChartTrackings();
    Inspector().GetWindowRef()->show();
    CChartWindow& window = OpenSuite({"AAAA", "BBBB"}, FourCharCode("CL11"), 0);
    Activate(window);
    window.GetWindowRef()->grab();
    CChartView& chart = *window.GetChartView(0);
    const int32_t visible = chart.GetLastVisibleBar() - chart.GetFirstVisibleBar() + 1;
    const int32_t leftBar = visible / 3;
    const int32_t rightBar = visible / 2;
    // Flat, near the top of the axis, clear of the bars.
    DrawTrendLine(chart, leftBar, 0.95, rightBar, 0.95, false);
    const std::shared_ptr<CLineStudy> study = LastStudy(chart);
    ASSERT_NE(study, nullptr);
    auto box = [](const char* text) -> QCheckBox* {
        for (QCheckBox* check : Inspector().GetWindowRef()->findChildren<QCheckBox*>())
            if (check->isVisible() && check->text() == QLatin1String(text))
                return check;
        return nullptr;
    };
    QCheckBox* extend = box("Extend across the chart");
    ASSERT_TRUE(extend != nullptr) << "the inspector shows no trend line";
    EXPECT_TRUE(extend->isChecked());

    QWidget* plot = chart.GetPaneViews().items[0].plotArea->GetView();
    const int xLeft = int(std::lround(chart.GetXPositions().items[size_t(leftBar)]));
    const int xRight = int(std::lround(chart.GetXPositions().items[size_t(rightBar)]));
    auto picture = [&] {
        QApplication::processEvents();
        return plot->grab().toImage();
    };
    const QImage both = picture();
    SaveWidgetPicture(window.GetWindowRef(), mEnvironment.ArtefactFile("trend-line-extended.png"));
    SaveWidgetPicture(Inspector().GetWindowRef(), mEnvironment.ArtefactFile("inspector-trend-line.png"));
    QTest::mouseClick(extend, Qt::LeftButton);
    const QImage neither = picture();
    ASSERT_NE(LastStudy(chart), nullptr);
    EXPECT_EQ(LastStudy(chart)->flags.items, (std::vector<uint8_t>{0}));
    QTest::mouseClick(extend, Qt::LeftButton);
    picture();
    ASSERT_NE(LastStudy(chart), nullptr);
    EXPECT_EQ(LastStudy(chart)->flags.items, (std::vector<uint8_t>{1}));

    // Whether the line shows beside its anchors: pixels on its row that differ from
    // the line drawn between its anchors only (handles kept clear of).
    const auto& axis = chart.GetChart().panes.items[0]->axes.items[0];
    const int row = int(std::lround(ChartYAxisValueToPixel(study->prices[0], float(plot->height() - 1), axis).GetDouble()));
    auto beside = [&](const QImage& shown, int from, int to) {
        int differing = 0;
        for (int x = std::max(0, from); x < std::min(to, shown.width()); ++x)
            for (int y = row - 1; y <= row + 1; ++y)
                differing += shown.pixel(x, y) != neither.pixel(x, y) ? 1 : 0;
        return differing > (to - from) / 2;
    };
    struct Case
    {
        const char* name;
        const QImage& shown;
        bool leftward, rightward;
    };
    const Case cases[] = {{"extended", both, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(beside(c.shown, 0, xLeft - 16), c.leftward) << c.name;
        EXPECT_EQ(beside(c.shown, xRight + 16, plot->width()), c.rightward) << c.name;
    }
    SetChartTrackingFactory(nullptr);
    SetChartActionFactory(nullptr);
}

// The Snap Anchor Points item's menu, chosen as a user chooses: High moves both
// anchors of the selected trend line to the highs of their bars.
TEST_F(ChartWindowInspectorTest, SnapToHighFromTheInspectorMovesTheAnchorsToTheBarsHighs)
{
    SetChartActionFactory(std::make_shared<ChartViewActionFactory>());
    RegisterChartTrackings();
    PopUpRecorder popUps;
    Inspector().GetWindowRef()->show();
    CChartWindow& window = OpenSuite({"AAAA"}, FourCharCode("CL11"), 0);
    Activate(window);
    window.GetWindowRef()->grab();
    CChartView& chart = *window.GetChartView(0);
    const int32_t visible = chart.GetLastVisibleBar() - chart.GetFirstVisibleBar() + 1;
    DrawTrendLine(chart, visible / 3, 0.95, visible / 2, 0.9, false);
    ASSERT_NE(LastStudy(chart), nullptr);
    ASSERT_EQ(chart.GetSelectionKind(), kChartSelectLineStudy);
    BToolbarItemView& snap = Inspector().GetToolbarItem(3);
    ASSERT_TRUE(snap.IsVisible());
    std::vector<PopUpItem> offered;
    popUps.choose = [&](QMenu& menu, MenuModel&) -> QAction* {
        offered = popUps.lastItems;
        return FindPopUpAction(menu, {QStringLiteral("High")});
    };
    QWidget* item = snap.GetView();
    QTest::mousePress(item, Qt::LeftButton, {}, item->rect().center());
    QTest::mouseRelease(item, Qt::LeftButton, {}, item->rect().center());
    QCoreApplication::processEvents();
    popUps.choose = nullptr;
    // High, Low and Close, each enabled.
    ASSERT_EQ(offered.size(), 3u);
    for (const PopUpItem& shown : offered)
        EXPECT_TRUE(shown.enabled) << shown.path.join(QLatin1Char('>')).toStdString();
    const std::shared_ptr<CLineStudy> study = LastStudy(chart);
    ASSERT_NE(study, nullptr);
    const CQuoteLineSeries& series = chart.GetQuoteSeries();
    for (size_t anchor = 0; anchor < 2; ++anchor)
    {
        bool found = false;
        for (int32_t bar = 0; bar < series.GetCount(); ++bar)
            if (series[bar].date == study->dates[anchor])
            {
                found = true;
                EXPECT_EQ(study->prices[anchor], series[bar].GetField(4)) << anchor;
            }
        EXPECT_TRUE(found) << anchor;
    }
    SetChartTrackingFactory(nullptr);
    SetChartActionFactory(nullptr);
}

TEST_F(ChartWindowInspectorTest, ClosingAChangedSuiteAsksByItsNameWithoutAPlaceholder)
{
    CChartWindow& window = OpenTwoByTwo(12);
    Activate(window);
    window.SetModified(true);
    const std::string title = window.GetWindowRef()->windowTitle().toStdString();
    window.GetWindowRef()->close();
    auto* question = window.GetWindowRef()->findChild<QMessageBox*>();
    ASSERT_NE(question, nullptr);
    const std::string text = question->text().toStdString();
    EXPECT_EQ(text.find("[*]"), std::string::npos) << text;
    EXPECT_NE(text.find("\u201c" + window.MakeUntitledTitle().ToUTF8() + "\u201d"), std::string::npos) << text;
    SaveWidgetPicture(question, mEnvironment.ArtefactFile("chart-window-save-question.png"));
    // Not saved: the window closes.
    for (QAbstractButton* button : question->buttons())
        if (question->buttonRole(button) == QMessageBox::DestructiveRole)
            button->click();
    FlushDeferredDeletes();
    mWindow = nullptr;
    EXPECT_TRUE(BWindowController::GetWindowControllersOfKind(kChartWindowKind).empty()) << title;
}

// Show Source follows the selected indicator's document: it opens the document under
// the name the database window gave it, says which document it cannot find when the
// file went away unannounced, and is disabled as soon as the document is deleted.
TEST_F(ChartWindowInspectorTest, ShowSourceFollowsTheSelectedIndicatorsDocument)
{
    namespace fs = std::filesystem;
    RegisterFormulaDocuments();
    CFileBrowserWindow::Register();
    std::vector<fs::path> opened;
    RegisterDocumentOpener(FourCharCode("FBIM"), [&opened](const fs::path* document) {
        if (document != nullptr)
            opened.push_back(*document);
        return true;
    });
    const fs::path folder = GetDataFolders().customIndicators;
    {
        CCustomIndicatorSpec spec;
        spec.SetFormulaText(BCFString("C * 2"));
        BFile file(folder, BCFString("Momentum"));
        SaveCustomIndicatorDocument(file, spec, CCustomIndicatorWindowStateRec());
    }
    Inspector().GetWindowRef()->show();
    CChartWindow& window = OpenSuite({"AAAA"}, FourCharCode("CL11"), 0);
    Activate(window);
    CChartView& chart = *window.GetChartView(0);
    CIndicatorIdentityRec identity;
    identity.typeCode = FourCharCode("CstI");
    identity.folderSelector = kFolderCustomIndicator;
    identity.fileRef.Adopt(NewAliasRecordHandle(folder / "Momentum"));
    const std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(identity, nullptr, nullptr);
    spec->RefreshFromFile();
    chart.GetChart().AddIndicator(chart.GetQuoteSeries(),
                                  std::make_shared<CIndicator>(spec, false, nullptr, nullptr, true, false), -1, -1, -1);
    chart.RebuildViews(-1, -1);
    chart.SetSelection(kChartSelectIndicator, spec->id, true);
    BToolbarItemView& source = Inspector().GetToolbarItem(4);
    ASSERT_TRUE(source.IsVisible());
    EXPECT_TRUE(source.IsActive());
    // The Display heading and its line's row, which takes the document's name.
    const auto displayRow = [this] {
        std::string rows;
        for (const int id : {2198, 2500, 2510, 2520, 2530, 2540})
            for (QLabel* label : Inspector().GetWindowRef()->findChildren<QLabel*>())
                if (label->property("controlId").toInt() == id && label->isVisibleTo(Inspector().GetWindowRef()))
                    rows += label->text().toStdString() + "|";
        return rows;
    };
    EXPECT_EQ(displayRow(), "Momentum Display:|Momentum:|");

    // Renamed in the database window: Show Source opens it under its new name.
    CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBIM"));
    browser->RefreshFolder();
    const auto select = [browser](const char* name) {
        BVector<BCFString> names(1);
        names.push_back(BCFString(name));
        browser->GetList().SelectNames(names, 0);
    };
    select("Momentum");
    browser->DoCommand(FourCharCode("FBRn"));
    BWindowController* sheet = browser->GetChildSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->GetWindowRef()->findChild<QLineEdit*>()->setText(QStringLiteral("Thrust"));
    BCarbonEvent::SendCommandToTarget(kHICommandOK, sheet->GetEventTarget());
    FlushDeferredDeletes();
    ASSERT_TRUE(fs::exists(folder / "Thrust"));
    EXPECT_TRUE(source.IsActive());
    // The pane names the document by its new name throughout.
    EXPECT_EQ(displayRow(), "Thrust Display:|Thrust:|");
    SaveWidgetPicture(Inspector().GetWindowRef(), mEnvironment.ArtefactFile("inspector-renamed-indicator.png"));
    Click(source.GetView());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], folder / "Thrust");

    // Moved away behind the program's back: an alert names the document.
    fs::rename(folder / "Thrust", folder.parent_path() / "Thrust");
    Click(source.GetView());
    auto* alert = qobject_cast<QMessageBox*>(window.GetAlertSheet());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->informativeText().toStdString(), "The document 'Thrust' cannot be found.");
    window.AlertSheetOK();
    EXPECT_EQ(opened.size(), 1u);

    // Back, then deleted in the database window: disabled at once.
    fs::rename(folder.parent_path() / "Thrust", folder / "Thrust");
    browser->RefreshFolder();
    select("Thrust");
    browser->DoCommand(FourCharCode("FBDl"));
    browser->AlertSheetOK();
    ASSERT_FALSE(fs::exists(folder / "Thrust"));
    EXPECT_FALSE(source.IsActive());
    RegisterDocumentOpener(FourCharCode("FBIM"), nullptr);
    SetCustomIndicatorDocumentLoader(nullptr);
    SetFormulaDocumentReader(nullptr);
}

} // namespace
} // namespace vexil::test
