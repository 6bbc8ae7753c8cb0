#include "inspector/ui/CChartInspectorWindow.h"
#include "inspector/ui/ChartInspectorWindowCommandTable.h"

#include "app/ui/CFileBrowserWindow.h"
#include "charts/CChartSpecsRec.h"
#include "charts/ChartContextMenus.h"
#include "charts/CLineStudy.h"
#include "foundation/AliasRecord.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/DefaultIndicatorSettings.h"
#include "inspector/ui/CChartInspector1EFController.h"
#include "inspector/ui/CChartInspectorBarsPlotController.h"
#include "inspector/ui/CChartInspectorBaseWidgetsController.h"
#include "inspector/ui/CChartInspectorBinaryWavePlotController.h"
#include "inspector/ui/CChartInspectorBodyController.h"
#include "inspector/ui/CChartInspectorCandlesticksPlotController.h"
#include "inspector/ui/CChartInspectorCustomIndicatorPlotController.h"
#include "inspector/ui/CChartInspectorLineAndDropLineController.h"
#include "inspector/ui/CChartInspectorMAAddOnController.h"
#include "inspector/ui/CChartInspectorMktDataController.h"
#include "inspector/ui/CChartInspectorMovingAveragePlotController.h"
#include "inspector/ui/CChartInspectorNoItemController.h"
#include "inspector/ui/CChartInspectorPaneHeadController.h"
#include "inspector/ui/CChartInspectorPointAndFigurePlotController.h"
#include "inspector/ui/CChartInspectorSpreadController.h"
#include "inspector/ui/CChartInspectorTextItemController.h"
#include "inspector/ui/CChartInspectorXAxisController.h"
#include "inspector/ui/CChartInspectorYAxisController.h"
#include "inspector/ui/InspectorControllerTable.h"
#include "inspector/ui/InspectorLinePlotPanes.h"
#include "inspector/ui/InspectorLineStudyControllers.h"
#include "inspector/ui/InspectorSystemAndModePanes.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BIconRegistry.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/BToolbarItemView.h"
#include "ui/QtMenuAdapter.h"
#include "ui/BViewController.h"
#include "ui/BWindow.h"
#include "ui/WindowFrame.h"
#include "ui/FloaterPanels.h"
#include "ui/QtEventTarget.h"
#include "ui/QtKeyCodes.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMargins>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>

namespace {

constexpr int16_t kSide = 320;
constexpr int16_t kHeaderHeight = 40;
constexpr int32_t kPaneAreaID = 1888;
constexpr uint32_t kEventSelectionChanged = FourCharCode("CVSC");
constexpr uint32_t kEventBackgroundChanged = FourCharCode("CBCC");
constexpr uint32_t kEventChartWindowClosed = FourCharCode("CWDe");
constexpr uint32_t kEventToolbarItemHover = FourCharCode("TITC");
// The custom-indicator and trading-system databases changed (a save, rename or delete).
constexpr uint32_t kEventIndicatorDatabaseChanged = FourCharCode("InDB");
constexpr uint32_t kEventSystemDatabaseChanged = FourCharCode("SyDB");

// The window manager draws the title in the title bar beside its buttons and, where
// it does not fit, leaves out its middle, which cuts a long kind's name ("Fibonacci
// Retr... ments Inspector"). The title bar is given the title cut at its end instead,
// so the kind's name reads whole as far as it goes; the window's own title (the one
// the Window menu and every other reader take) stays whole.
QString TitleForTitleBar(const QWidget* window)
{
    const QString title = window->windowTitle();
    const QMargins margins = vexil::ExpectedFrameMargins(window);
    // The icon, the buttons and the space between them and the title take about 72
    // pixels whatever the bar's height: a tall title bar pads its buttons rather than
    // widening them, and carries fewer of them on a tool window.
    constexpr int kButtonsWidth = 72;
    const int room = window->width() + margins.left() + margins.right() - kButtonsWidth;
    // The desktop's title font, as far as the platform tells it.
    const QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    return QFontMetrics(font).elidedText(title, Qt::ElideRight, std::max(room, 0));
}

void ShowTitleInTitleBar(QWidget* window)
{
    if (QWindow* handle = window->windowHandle())
        handle->setTitle(TitleForTitleBar(window));
}

enum ToolbarItem
{
    kHilite,
    kDelete,
    kSettings,
    kSnap,
    kShowSource,
};

bool BoolParam(const BCarbonEvent& event, OSType name)
{
    return event.GetParamSize(name) != 0 && event.GetBoolParam(name);
}

void* PtrParam(const BCarbonEvent& event, OSType name)
{
    return event.GetParamSize(name) != 0 ? event.GetPtrParam(name) : nullptr;
}

// The pop-up of the trend line's anchor snapping: the chart view carries the commands out.
std::shared_ptr<vexil::MenuModel> MakeSnapMenu()
{
    auto menu = std::make_shared<vexil::MenuModel>();
    vexil::BuildTrendLineSnapMenu(*menu);
    return menu;
}

// Single-line fields and text views: clicks in them must not take their own focus.
bool IsTextField(const QWidget* control)
{
    if (control == nullptr)
        return false;
    return BControl::GetKindOf(control) == kControlKindEditUnicodeText ||
           qobject_cast<const QPlainTextEdit*>(control) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(control->parentWidget()) != nullptr;
}

// Text fields take Return and Escape for themselves; the inspector sees every key
// typed in its panes first, so that its commit and revert keys work in fields too.
class CommitKeyFilter : public QObject
{
public:
    CommitKeyFilter(CChartInspectorWindow& inspector, QObject* parent) : QObject(parent), mInspector(inspector) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const UniChar code = vexil::KeyCharCode(*key);
        const QString text = key->text();
        const UniChar unit = code != 0 ? code : text.isEmpty() ? 0 : text.at(0).unicode();
        return mInspector.DoTextInput(BCarbonEvent(nullptr), unit, unit < 128 ? uint8_t(unit) : 0, 0, false) == 0;
    }

private:
    CChartInspectorWindow& mInspector;
};

} // namespace

CChartInspectorWindow::CChartInspectorWindow()
    : headerView(std::make_unique<BToolbarHeaderView>()), paneArea(std::make_unique<BViewController>())
{
    for (auto& item : items)
        item = std::make_unique<BToolbarItemView>();
    CreateWindow(nullptr);
}

CChartInspectorWindow::~CChartInspectorWindow()
{
    QObject::disconnect(chartViewGone);
}

CChartInspectorWindow* CChartInspectorWindow::FindChartInspectorWindow()
{
    return static_cast<CChartInspectorWindow*>(FindWindowControllerOfKind(kChartInspectorKind));
}

CChartInspectorWindow* CChartInspectorWindow::GetChartInspectorWindow()
{
    if (CChartInspectorWindow* open = FindChartInspectorWindow())
        return open;
    return new CChartInspectorWindow;
}

bool CChartInspectorWindow::IsShown() const
{
    return GetWindowRef() != nullptr && GetWindowRef()->isVisible();
}

void CChartInspectorWindow::ToggleShown()
{
    if (IsShown())
        BWindow(GetWindowRef()).Hide();
    else
        ShowWindow();
}

void CChartInspectorWindow::ShowWindow()
{
    if (GetWindowRef() == nullptr)
        return;
    BWindow window(GetWindowRef());
    if (placeAgainWhenShown && !IsShown())
    {
        placeAgainWhenShown = false;
        SetWindowBounds(FirstFrame(), vexil::kWindowStructureRgn);
        KeepRightEdgeOnScreenOnceShown(GetAvailableScreenBounds().right);
    }
    window.Show();
    ShowTitleInTitleBar(GetWindowRef());
    BWindow::BringFloatingWindowForward(GetWindowRef());
}

void CChartInspectorWindow::ShowWindowLeavingKeys()
{
    QWidget* inspector = GetWindowRef();
    if (inspector == nullptr || IsShown())
    {
        ShowWindow();
        return;
    }
    // A window manager gives a newly mapped window the focus unless it is mapped as
    // one that is not to take it.
    QWidget* front = QApplication::activeWindow();
    inspector->setAttribute(Qt::WA_ShowWithoutActivating, true);
    ShowWindow();
    inspector->setAttribute(Qt::WA_ShowWithoutActivating, false);
    // One that gives it all the same answers the map first, then this request.
    if (front != nullptr && front != inspector)
        front->activateWindow();
}

void CChartInspectorWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    minimum = Point{kSide, kSide};
    maximum = Point{kSide, kSide};
}

void CChartInspectorWindow::DefineWidgets()
{
    WindowRef window = GetWindowRef();
    // The toolbar stands under the menu bar.
    headerView->CreateInWindowAt(HIRect{{0, float(vexil::GetContentTop(window))}, {float(kSide), float(kHeaderHeight)}},
                                 window, 0, false, true, true);
    for (auto& item : items)
        item->CreateInWindowAt(HIRect{{0, 0}, {10, 10}}, window, 0, false, true, true);
    const QList<QWidget*> children = window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    const auto area = std::find_if(children.begin(), children.end(), [](const QWidget* child) {
        return child->property("controlId").toInt() == kPaneAreaID;
    });
    if (area != children.end())
        paneArea->CreateAtFrame(HIRect{{0, 0}, {float((*area)->width()), float((*area)->height())}}, *area, nullptr,
                                0, false, true, true);
}

void CChartInspectorWindow::SetWidgets()
{
    struct ItemRec
    {
        const char* icon;
        int32_t commonWord;     // 0: the label comes from the table "Charts"
        const char* label;
        OSType command;
    };
    static const ItemRec kItems[] = {
        {"mini_magnifying_glass", 110059, nullptr, 0},
        {"mini_delete", 110032, nullptr, FourCharCode("DlCh")},
        {"mini_tools_popup", 110061, nullptr, 0},
        {"mini_snap_popup", 0, "Snap Anchor Points", 0},
        {"mini_custinddoc", 0, "Show Source", FourCharCode("ShGF")},
    };
    for (size_t index = 0; index < items.size(); ++index) {
        const ItemRec& rec = kItems[index];
        IconRef icon;
        try {
            icon = GetRegisteredIconRef(BCFString(rec.icon)).Get();
        } catch (...) {
            // A missing picture leaves the item with its label only.
        }
        const BCFString label = rec.commonWord != 0 ? GetCommonString(rec.commonWord) : LocalizedString("Charts", rec.label);
        if (index == 0)
            items[index]->SetUp(icon, label, rec.command, *headerView, nullptr, 4, true, -6, 0, -7, 0, 4, 0,
                                kHeaderHeight, true);
        else
            items[index]->SetUpNextTo(true, icon, label, rec.command, *headerView, *items[index - 1], false, -6, 0, -7,
                                      0, 4, 0, kHeaderHeight, true);
    }
    items[kHilite]->SetReportTracking(true);
    items[kSnap]->SetMenu(MakeSnapMenu());
    BuildStyleMenus();
    SwitchController(nullptr);
    PlaceOnFirstUse();
    // A docked side panel that other windows keep clear of, unless the user said not to.
    SetSnapGroup(vexil::GetFloaterSnapGroup());
    for (const uint32_t kind : {kEventSelectionChanged, kEventBackgroundChanged, kEventChartWindowClosed,
                                kEventToolbarItemHover, kEventIndicatorDatabaseChanged, kEventSystemDatabaseChanged})
        AddApplicationFrameworkKind(kind);
}

void CChartInspectorWindow::PlaceOnFirstUse()
{
    const BCFString key = GetAutosaveName() + BCFString("InitPlacement");
    bool placed = false;
    if (BUPrefs::LoadBoolean(key, placed) && placed)
        return;
    const Rect screen = GetAvailableScreenBounds();
    SetWindowBounds(FirstFrame(), vexil::kWindowStructureRgn);
    BUPrefs::SaveBoolean(key, true);
    placeAgainWhenShown = GetWindowRef() != nullptr && !GetWindowRef()->isVisible();
    if (placeAgainWhenShown)
        KeepRightEdgeOnScreenOnceShown(screen.right);
}

void CChartInspectorWindow::KeepRightEdgeOnScreenOnceShown(int right)
{
    // The window system adds the frame once the window shows: its right edge then
    // goes back to the screen's.
    const QPointer<QWidget> window(GetWindowRef());
    QTimer::singleShot(0, window, [window, right] {
        if (window.isNull())
            return;
        const QRect outer = window->frameGeometry();
        const int overshoot = outer.x() + outer.width() - right;
        if (overshoot > 0)
            window->move(window->x() - overshoot, window->y());
    });
}

namespace {

// How far below the screen's top a maximised chart window's toolbar ends: the chart's
// own measure where there is one, else a document window's title bar and a menu bar
// as wide as the screen. The inspector's own window is no measure: a tool window's
// title bar and a narrow window's menu bar differ from a chart's.
int MaximisedChartToolbarBottom(QWidget* chart, int screenWidth)
{
    if (chart != nullptr)
        return vexil::ExpectedFrameMargins(chart).top() + vexil::GetContentTop(chart) + BToolbarHeaderView::kFullHeight;
    QWidget layout(nullptr, Qt::Window);
    layout.resize(std::max(screenWidth, 1), BToolbarHeaderView::kFullHeight);
    vexil::AttachMenuBar(&layout);
    return vexil::ExpectedFrameMargins(&layout).top() + vexil::GetContentTop(&layout) + BToolbarHeaderView::kFullHeight;
}

} // namespace

Rect CChartInspectorWindow::FirstFrame() const
{
    Rect frame = GetWindowBounds(vexil::kWindowStructureRgn);
    const Rect screen = GetAvailableScreenBounds();
    const int16_t width = int16_t(frame.right - frame.left);
    const int16_t height = int16_t(frame.bottom - frame.top);
    frame.right = screen.right;
    frame.left = int16_t(screen.right - width);
    if (BWindowController* browser = FindWindowControllerOfKind(kFileBrowserWindowKind);
        browser != nullptr && browser->GetWindowRef() != nullptr && browser->GetWindowRef()->isVisible()) {
        const Rect b = browser->GetWindowBounds(vexil::kWindowStructureRgn);
        // A window the window manager has not framed yet has its title bar and
        // borders still to come: the browser's frame then ends lower than its bounds
        // read now, and the inspector's own frame adds to its height.
        const QMargins browserToCome = vexil::FrameStillToCome(browser->GetWindowRef());
        const QMargins ownToCome = vexil::FrameStillToCome(GetWindowRef());
        frame.top = int16_t(b.bottom + browserToCome.top() + browserToCome.bottom() + 2);
        frame.bottom = int16_t(frame.top + height);
        // On a screen too short for the two stacked, the screen would push the
        // inspector up over the browser's foot: it goes beside the browser instead,
        // level with its top, where the screen is wide enough.
        const int down = ownToCome.top() + ownToCome.bottom();
        const int across = browserToCome.left() + browserToCome.right() + ownToCome.left() + ownToCome.right();
        const bool sameColumn = frame.left < b.right && b.left < frame.right;
        const int right = b.left - 2 - across;
        if (frame.bottom + down > screen.bottom && sameColumn && right - width >= screen.left) {
            frame.right = int16_t(right);
            frame.left = int16_t(frame.right - width);
            frame.top = b.top;
            frame.bottom = int16_t(frame.top + height);
        }
    }
    // Never over a maximised chart's toolbar: the top stays below where that toolbar
    // ends, under the chart's title bar and menu bar.
    const int toolbarBottom = screen.top + MaximisedChartToolbarBottom(chartView != nullptr ? chartView->window() : nullptr,
                                                                       screen.right - screen.left);
    if (frame.top < toolbarBottom) {
        frame.top = int16_t(toolbarBottom);
        frame.bottom = int16_t(frame.top + height);
    }
    return frame;
}

// ---- Selection

void CChartInspectorWindow::SetSelection(ControlRef view, uint32_t kind, uint32_t id, bool show,
                                         const BRGBAColorRec* background, void* data, bool mayChange, bool focusText)
{
    if (background != nullptr)
        backgroundColor = *background;
    if (view == chartView.data() && kind == itemKind && id == itemID && controller != nullptr) {
        RefreshController(data);
    } else if (!mayChange) {
        return;
    } else if (kind == itemKind && id == itemID && controller != nullptr) {
        // The same item seen through another view of the chart.
        FollowChartView(view);
        RefreshController(data);
    } else {
        FollowChartView(view);
        itemKind = kind;
        itemID = id;
        SwitchController(data);
    }
    if (!show)
        return;
    // A text item just placed with the text tool takes the keys typed next: they are
    // its text. An existing item a click selected leaves them with the chart, whose
    // Delete and Copy then act on the item, also when the click shows the inspector.
    if (!focusText)
    {
        ShowWindowLeavingKeys();
        return;
    }
    ShowWindow();
    if (auto* text = dynamic_cast<CChartInspectorTextItemController*>(controller.get())) {
        GetWindowRef()->activateWindow();
        text->FocusText();
    }
}

void CChartInspectorWindow::FollowChartView(ControlRef view)
{
    if (view == chartView.data())
        return;
    QObject::disconnect(chartViewGone);
    chartView = view;
    if (view == nullptr)
        return;
    // The inspector must not keep editing an item whose chart is gone.
    chartViewGone = QObject::connect(view, &QObject::destroyed, GetWindowRef(), [this] {
        chartView = nullptr;
        itemKind = 0;
        itemID = 0;
        SwitchController(nullptr);
    });
}

void CChartInspectorWindow::RefreshController(void* data)
{
    if (controller->IsStale()) {
        SwitchController(data);
        return;
    }
    const bool rebuild = itemKind == vexil::kChartItemIndicator && data != nullptr &&
                         static_cast<const CIndicatorSpec*>(data)->UsesDocumentFile();
    controller->RefreshData(data, rebuild);
    if (rebuild) {
        // A renamed document comes with its new reference.
        identity = static_cast<const CIndicatorSpec*>(data)->identity;
        SetTitleFromController();
        UpdateToolbar();
    }
}

void CChartInspectorWindow::SwitchController(void* data)
{
    if (controller != nullptr) {
        // A focused field reports its focus loss as it is disposed. The selection has
        // moved on by now, so that report must reach no controller: it would send the
        // old item's typing as a change of the new one. Dropping the focus first keeps
        // the field quiet; taking the controller out covers any report still made.
        DropPaneFocus();
        const std::unique_ptr<CChartInspectorBaseWidgetsController> old = std::move(controller);
        old->DisposeWidgets();
    }
    MakeController(data);
    // Kinds whose pane is not there show the no-item pane rather than nothing.
    if (controller == nullptr)
        controller = std::make_unique<CChartInspectorNoItemController>(this);
    BWindow window(GetWindowRef());
    {
        BWindow pane(controller->GetNibName(), controller->GetNibWindowName(), nullptr);
        window.EmbedControlsInRange(controller->GetFirstControlID(), controller->GetLastControlID(),
                                    pane.GetWindowRef());
        delete pane.GetWindowRef();
    }
    window.MoveControlsInRange(controller->GetFirstControlID(), controller->GetLastControlID(), 0, GetPaneTop());
    SetTitleFromController();
    UpdateToolbar();
    controller->DefineWidgets();
    controller->SetWidgets();
    controller->UpdateWidgets();
    WatchPaneFields();
}

void CChartInspectorWindow::WatchPaneFields()
{
    // Installed after the fields' own handlers, so it runs before them.
    if (keyFilter == nullptr)
        keyFilter = new CommitKeyFilter(*this, GetWindowRef());
    for (QWidget* child : GetWindowRef()->findChildren<QWidget*>()) {
        if (IsTextField(child))
            child->installEventFilter(keyFilter);
    }
}

void CChartInspectorWindow::MakeController(void* data)
{
    identity = CIndicatorIdentityRec();
    switch (itemKind) {
    case 0:
        controller = std::make_unique<CChartInspectorNoItemController>(this);
        break;
    case vexil::kChartItemBody:
        controller = std::make_unique<CChartInspectorBodyController>(this, data);
        break;
    case vexil::kChartItemXAxis:
        controller = std::make_unique<CChartInspectorXAxisController>(this, data);
        break;
    case vexil::kChartItemYAxis:
        controller = std::make_unique<CChartInspectorYAxisController>(this, data);
        break;
    case vexil::kChartItemPaneHead:
        controller = std::make_unique<CChartInspectorPaneHeadController>(this, data);
        break;
    case vexil::kChartItemIndicator:
        MakePlotController(data);
        break;
    case vexil::kChartItemLineStudy:
        MakeLineStudyController(data);
        break;
    case vexil::kChartItemText:
        controller = std::make_unique<CChartInspectorTextItemController>(this, data);
        break;
    default:
        break;
    }
}

void CChartInspectorWindow::MakePlotController(void* data)
{
    const auto* spec = static_cast<const CIndicatorSpec*>(data);
    if (spec == nullptr)
        return;
    identity = spec->identity;
    // Codes whose family is not built yet show the no-item pane (SwitchController).
    const vexil::InspectorControllerRow* row = vexil::FindControllerRow(vexil::GetPlotControllerTable(), identity.typeCode);
    if (row == nullptr)
        return;
    if ((controller = MakeLinePlotController(this, *row, data)) != nullptr)
        return;
    if (vexil::IsFamilyMember(*row, "CChartInspectorMAAddOnPlotController")) {
        const auto label = [&](const char* text) {
            if (text == nullptr)
                return BCFString();
            return row->localisedLabels ? LocalizedString("Indicators", text) : BCFString(text);
        };
        MAAddOnPaneArgs args;
        args.paneName = BCFString(row->pane);
        args.paramLabel1 = label(row->label1);
        args.paramLabel2 = label(row->label2);
        args.paramCount = row->flags[0];
        args.hasByteParamBox = row->flags[1] != 0;
        args.hasRefLine = row->flags[2] != 0;
        controller = std::make_unique<CChartInspectorMAAddOnController>(this, spec->Clone(), data, args);
    } else if (vexil::IsFamilyMember(*row, "CChartInspector1EFPlotController")) {
        controller = std::make_unique<CChartInspector1EFController>(this, spec->Clone(), data);
    } else if (vexil::IsFamilyMember(*row, "CChartInspectorMktDataPlotController")) {
        MktDataPaneArgs args;
        args.paneName = BCFString(row->pane);
        args.seriesLabel = BCFString(row->label1);
        args.hasPeriod2 = row->flags[0] != 0;
        args.hasModeMenu = row->flags[1] != 0;
        args.modeMenuIsADLine = row->flags[2] != 0;
        args.byteBoxIsInvert = row->flags[3] != 0;
        controller = std::make_unique<CChartInspectorMktDataController>(this, spec->Clone(), data, args);
    } else if (vexil::IsFamilyMember(*row, "CChartInspectorSpreadPlotController")) {
        controller = std::make_unique<CChartInspectorSpreadController>(this, spec->Clone(), data);
    } else if (vexil::IsFamilyMember(*row, "CChartInspectorLineAndDropLinePlotController")) {
        controller = std::make_unique<CChartInspectorLineAndDropLineController>(this, spec->Clone(), data);
    } else if (vexil::IsController(*row, "CChartInspectorMovingAveragePlotController")) {
        controller = std::make_unique<CChartInspectorMovingAveragePlotController>(this, data);
    } else if (vexil::IsController(*row, "CChartInspectorBarsPlotController")) {
        controller = std::make_unique<CChartInspectorBarsPlotController>(this, data);
    } else if (vexil::IsController(*row, "CChartInspectorCandlesticksPlotController")) {
        controller = std::make_unique<CChartInspectorCandlesticksPlotController>(this, data);
    } else if (vexil::IsController(*row, "CChartInspectorPointAndFigurePlotController")) {
        controller = std::make_unique<CChartInspectorPointAndFigurePlotController>(this, data);
    } else if (vexil::IsController(*row, "CChartInspectorBinaryWavePlotController")) {
        controller = std::make_unique<CChartInspectorBinaryWavePlotController>(this, data);
    } else if (vexil::IsController(*row, "CChartInspectorCustomIndicatorPlotController")) {
        controller = std::make_unique<CChartInspectorCustomIndicatorPlotController>(this, data);
    } else {
        controller = vexil::MakeSystemOrModePlotController(this, *row, *spec, data);
    }
}

void CChartInspectorWindow::MakeLineStudyController(void* data)
{
    const auto* study = static_cast<const CLineStudy*>(data);
    if (study == nullptr)
        return;
    identity.typeCode = study->typeCode;
    controller = MakeLineStudyControllerFor(this, study->typeCode, data);
}

int16_t CChartInspectorWindow::GetPaneTop()
{
    const CChartInspectorWindow* open = FindChartInspectorWindow();
    return int16_t((open != nullptr ? vexil::GetContentTop(open->GetWindowRef()) : 0) + kHeaderHeight);
}

void CChartInspectorWindow::SetTitleFromController()
{
    BCFStringMut title(LocalizedString("Charts", "xx Inspector"));
    title.Replace(BCFString("xx"), controller->GetObjectTypeString());
    BWindow(GetWindowRef()).SetTitle(title);
    ShowTitleInTitleBar(GetWindowRef());
}

void CChartInspectorWindow::UpdateToolbar()
{
    const bool any = itemKind != 0;
    const bool deletable = itemKind == vexil::kChartItemPaneHead || itemKind == vexil::kChartItemIndicator ||
                           itemKind == vexil::kChartItemLineStudy || itemKind == vexil::kChartItemText;
    items[kHilite]->SetActive(any);
    items[kDelete]->SetActive(deletable);
    items[kSettings]->SetActive(any);
    items[kSnap]->SetVisible(itemKind == vexil::kChartItemLineStudy && identity.typeCode == FourCharCode("TrdL"));
    items[kShowSource]->SetVisible(itemKind == vexil::kChartItemIndicator && !identity.fileRef.IsNull());
    // A deleted, renamed or moved document has no source to show.
    items[kShowSource]->SetActive(itemKind == vexil::kChartItemIndicator && !identity.fileRef.IsNull() &&
                                  !ResolveAliasToFSRef(identity.fileRef.Get()).empty());
}

// ---- Events

OSStatus CChartInspectorWindow::DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind)
{
    switch (kind) {
    case kEventSelectionChanged: {
        const auto* specs = static_cast<const CChartSpecsRec*>(PtrParam(event, FourCharCode("SlCb")));
        SetSelection(event.GetParamSize(kEventParamDirectObject) != 0 ? event.GetControlRefParam(kEventParamDirectObject)
                                                                      : nullptr,
                     event.GetParamSize(FourCharCode("SlTy")) != 0 ? event.GetUInt32Param(FourCharCode("SlTy")) : 0,
                     event.GetParamSize(FourCharCode("SlID")) != 0 ? event.GetUInt32Param(FourCharCode("SlID")) : 0,
                     BoolParam(event, FourCharCode("SlSI")), specs != nullptr ? &specs->background : nullptr,
                     PtrParam(event, FourCharCode("SlDa")), BoolParam(event, FourCharCode("SlVC")),
                     BoolParam(event, FourCharCode("SlFT")));
        break;
    }
    case kEventBackgroundChanged:
        if (const auto* specs = static_cast<const CChartSpecsRec*>(PtrParam(event, FourCharCode("SlCb")))) {
            backgroundColor = specs->background;
            controller->UpdateWidgets();
        }
        break;
    case kEventChartWindowClosed:
        SetSelection(nullptr, 0, 0, false, nullptr, nullptr, true);
        break;
    case kEventToolbarItemHover:
        SendHilite(BoolParam(event, kEventParamDirectObject));
        break;
    case kEventIndicatorDatabaseChanged:
    case kEventSystemDatabaseChanged:
        UpdateToolbar();
        break;
    default:
        break;
    }
    return vexil::kEventNotHandledErr;
}

void CChartInspectorWindow::SendHilite(bool on)
{
    if (chartView.isNull())
        return;
    BCarbonEvent event(kEventClassCRVN, on ? FourCharCode("CVHl") : FourCharCode("CVUH"));
    event.SetUInt32Param(FourCharCode("SlTy"), itemKind);
    event.SetUInt32Param(FourCharCode("SlID"), itemID);
    event.SendToTarget(vexil::QtEventTarget::ForWindow(chartView.data()));
}

OSStatus CChartInspectorWindow::SendItemChangeEvent(void* data, bool live, bool pair)
{
    if (chartView.isNull())
        return vexil::kEventNotHandledErr;
    BCarbonEvent event(kEventClassCRVN, FourCharCode("CVDC"));
    event.SetUInt32Param(FourCharCode("SlTy"), itemKind);
    event.SetUInt32Param(FourCharCode("SlID"), itemID);
    event.SetPtrParam(FourCharCode("SlDa"), data);
    event.SetBoolParam(FourCharCode("SlLv"), live);
    event.SetBoolParam(FourCharCode("SlON"), pair);
    // The chart view's own target, not its window's.
    return event.SendToTarget(vexil::QtEventTarget::ForWindow(chartView.data()));
}

std::span<const OSType> GetChartInspectorWindowCommands()
{
    // The toolbar's Delete and Show Source, then the items of its Settings and Snap
    // Anchor Points menus; the chart window of the selection carries each out with
    // its selected item.
    static constexpr std::array codes = {FourCharCode("DlCh"), FourCharCode("ShGF"), FourCharCode("AplS"),
                                         FourCharCode("DefS"), FourCharCode("RmSt"), FourCharCode("ScSt"),
                                         FourCharCode("TgSh"), FourCharCode("STLH"), FourCharCode("STLL"),
                                         FourCharCode("STLC")};
    return codes;
}

namespace {

bool IsSettingsMenuCommand(OSType code)
{
    const std::span<const OSType> codes = GetChartInspectorWindowCommands();
    return std::find(codes.begin() + 2, codes.end(), code) != codes.end();
}

} // namespace

OSStatus CChartInspectorWindow::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    const std::span<const OSType> codes = GetChartInspectorWindowCommands();
    if (std::find(codes.begin(), codes.end(), command.commandID) == codes.end())
        return vexil::kEventNotHandledErr;
    // The whole command goes on: applying a setting reads the chosen item's text. The
    // chart's answer is the inspector's, so that a command the chart did not carry out
    // is not reported taken.
    if (chartView.isNull())
        return 0;
    BCarbonEvent event(kEventClassCommand, kEventCommandProcess);
    event.SetHICommandParam(kEventParamDirectObject, command);
    return event.SendToTarget(vexil::GetWindowEventTarget(chartView->window()));
}

OSStatus CChartInspectorWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    // The chart window leaves its settings commands unanswered: they come from this
    // menu, which is made only for a selected item, so they are enabled while that
    // item's chart is there.
    if (!IsSettingsMenuCommand(command.commandID))
        return BWindowController::UpdateCommandStatus(event, command);
    const bool enabled = !chartView.isNull() && itemKind != 0;
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, enabled);
    return enabled ? 0 : vexil::kEventNotHandledErr;
}

void CChartInspectorWindow::ClearPaneFocus()
{
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && focused->window() == GetWindowRef())
        focused->clearFocus();
}

void CChartInspectorWindow::DropPaneFocus()
{
    // The fields ignore focus moves of window activation, so nothing commits.
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && focused->window() == GetWindowRef())
        GetWindowRef()->setFocus(Qt::ActiveWindowFocusReason);
}

OSStatus CChartInspectorWindow::DoControlClick(BCarbonEvent event, ControlRef control)
{
    // A tab bar reads the tab it leaves itself, typed text included.
    if (!IsTextField(control) && BControl::GetKindOf(control) != kControlKindTabs) {
        ClearPaneFocus();
        ReturnUserFocus();
    }
    return controller->DoControlClick(event, control);
}

OSStatus CChartInspectorWindow::DoViewClick(BCarbonEvent, HIViewRef view, HIPoint, uint32_t, uint32_t, ControlPartCode)
{
    ReturnUserFocus();
    if (view == items[kSettings]->GetView() && items[kSettings]->IsActive())
        items[kSettings]->SetMenu(BuildSettingsMenu());
    return vexil::kEventNotHandledErr;
}

namespace {

bool InRange(CChartInspectorBaseWidgetsController& c, ControlRef control)
{
    const int32_t id = control != nullptr ? control->property("controlId").toInt() : 0;
    return id >= c.GetFirstControlID() && id <= c.GetLastControlID();
}

} // namespace

OSStatus CChartInspectorWindow::DoControlHitAndEdited(BCarbonEvent event, ControlRef control)
{
    return InRange(*controller, control) ? controller->DoControlHitAndEdited(event, control)
                                         : vexil::kEventNotHandledErr;
}

OSStatus CChartInspectorWindow::DoControlLiveUpdate(BCarbonEvent event, ControlRef control)
{
    return InRange(*controller, control) ? controller->DoControlLiveUpdate(event, control)
                                         : vexil::kEventNotHandledErr;
}

OSStatus CChartInspectorWindow::DoControlFocusChange(BCarbonEvent event, ControlRef control, bool getsFocus)
{
    return controller != nullptr ? controller->DoControlFocusChange(event, control, getsFocus)
                                 : vexil::kEventNotHandledErr;
}

OSStatus CChartInspectorWindow::DoTextInput(BCarbonEvent, UniChar character, uint8_t characterCode, uint32_t, bool)
{
    if (controller->IsCommitKey(char(character < 128 ? character : 0), characterCode)) {
        ClearPaneFocus();
        ReturnUserFocus();
        return 0;
    }
    if (character == 27) {
        controller->UpdateWidgets();
        ReturnUserFocus();
        return 0;
    }
    return vexil::kEventNotHandledErr;
}

OSStatus CChartInspectorWindow::DoWindowClose(BCarbonEvent)
{
    BWindow(GetWindowRef()).Hide();
    return 0;
}

OSStatus CChartInspectorWindow::DoWindowClosed(BCarbonEvent event)
{
    controller.reset();
    return BWindowController::DoWindowClosed(event);
}
