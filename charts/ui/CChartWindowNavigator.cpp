// The chart window's content navigator: the list of the content names down the
// left, its title and options button below it, and the divider between it and
// the charts. Choosing a row shows that content in the current cell.
#include "charts/ui/CChartWindow.h"

#include "app/ui/DocumentOpeners.h"
#include "charts/CChartWindowPrefs.h"
#include "charts/ChartWindowTypeSelect.h"
#include "charts/ui/ChartStringTable.h"
#include "foundation/BCFString.h"
#include "foundation/CommonStrings.h"
#include "foundation/WindowPosition.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CSecurityType.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartCellClickForwarder.h"
#include "ui/BCarbonEvent.h"
#include "ui/BHIView.h"
#include "ui/BImageButtonView.h"
#include "ui/BSegmentedControl.h"
#include "ui/BSplitterView.h"
#include "ui/BStaticText.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/BToolbarItemView.h"
#include "ui/BWindowPlacement.h"
#include "ui/BrowserCellDrawing.h"
#include "ui/BrowserView.h"
#include "ui/QtEventTarget.h"
#include "ui/QtMenuAdapter.h"
#include "ui/TVectorBrowser.h"
#include "ui/ToolbarImages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

namespace {

// The list holds the keyboard focus after the window opens and after a click on a
// ticker, yet its keys are the window's: the arrows page the chart and typed letters
// choose a ticker by name. Keys with the command key go on to the menus.
class NavigatorKeys : public QObject
{
public:
    // The list is the parent, so Qt deletes the filter together with it and the pointer kept here
    // cannot outlive the list.
    explicit NavigatorKeys(QWidget& list) : QObject(&list), mList(&list) { list.installEventFilter(this); }

protected:
    // Returning true stops the event at the filter, and returning false lets the list have it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != mList || event->type() != QEvent::KeyPress)
            return false;
        // On the Mac, Qt reports the command key as ControlModifier.
        if ((static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier) != 0)
            return false;
        // The event is delivered at once, and the list does not see it afterwards; otherwise an
        // arrow key would page the chart and also move the list's selection.
        QCoreApplication::sendEvent(mList->window(), event);
        return true;
    }

private:
    QWidget* mList;
};

// A toolbar button: released over itself, it sends its command to the window and,
// when the window leaves it (the inspector's), to the application, as a menu item of
// the window would; the pop-up items open their menus instead.
class CommandItem : public BToolbarItemView
{
public:
    // A click with no part, an item without a command and an item with a menu are left to the base
    // class.
    OSStatus Hit(BCarbonEvent event, ControlPartCode part) override
    {
        QWidget* view = GetView();
        // The command is read from the view at each click, so changing the property is enough to
        // change what the button sends. An unset property reads as 0.
        const OSType command = view != nullptr ? OSType(view->property("commandID").toUInt()) : 0;
        if (part == 0 || command == 0 || GetMenu() != nullptr)
            return BToolbarItemView::Hit(event, part);
        BCarbonEvent::SendCommandUnlessDisabled(command, vexil::GetWindowEventTarget(view->window()));
        return 0;
    }
};

using vexil::kChartsTable;
// The divider is given this code in PlaceNavigator and the window registers for it in
// AttachControls; DoWindowFrameworkEvent then resizes the list on it. The three must agree.
constexpr OSType kSplitterEvent = FourCharCode("BSpl");
constexpr DataBrowserPropertyID kNameColumn = FourCharCode("Name");
// The width the list starts with. SetUpWindow replaces it when the document or the preferences
// give a positive one.
constexpr int32_t kDefaultListWidth = 120;
// Below the list: the title, then the options button, within the last 63 pixels.
constexpr int32_t kBelowList = 63;
// In a window 600 high the title runs from 543 to 561 and the button from 570 to 596, so they do
// not touch.
constexpr float kTitleHeight = 18;
constexpr float kButtonSize = 26;
// The tool control's label: centred under the control's three 21-pixel segments at x 14.
constexpr int kToolLabelLeft = 29;
constexpr int kToolLabelTop = 39;
// From 29, a width of 33 has its middle at 45.5, the same as 63 pixels of segments from 14.
constexpr int kToolLabelWidth = 33;
constexpr int kToolLabelHeight = 12;

} // namespace

// Creates the controls with provisional frames; SetUpWindow and PlaceNavigator give them their
// real ones, so this has to run first. Later methods test only mNavigatorList for null and then
// use the divider, title and button as well, so these must be created as a set.
void CChartWindow::AttachControls()
{
    const WindowRef window = GetWindowRef();
    const float width = float(window->width());
    mHeader = std::make_unique<BToolbarHeaderView>();
    mHeader->CreateInWindowAt(HIRect{{0, 0}, {width, 56}}, window, 0, false, true, true);
    mHeader->Place(true, true, true, true);
    mToolControl = std::make_unique<BSegmentedControl>();
    mToolControl->Create(3, window, 21, 14, 13, true, kHISegmentBehaviorRadio);
    // A press on the chosen line segment asks the window for the line-study menu.
    mToolControl->InstallTrackHandler();
    // The buttons are made alike and differ later by the command property CommandItem reads.
    for (size_t index = 0; index < 9; ++index)
    {
        auto item = std::make_unique<CommandItem>();
        item->CreateInWindowAt(HIRect{{0, 0}, {10, 10}}, window, 0, false, true, true);
        mToolbarItems.push_back(std::move(item));
    }

    auto* list = new vexil::BrowserView(window);
    list->setProperty("controlId", 1200);
    list->setGeometry(0, vexil::GetContentTop(window) + 56, kDefaultListWidth, 100);
    list->show();
    mNavigatorList = std::make_unique<TVectorBrowser<BCFString>>();
    mNavigatorList->Attach(list);
    DataBrowserListViewColumnDesc desc;
    desc.propertyDesc.propertyID = kNameColumn;
    // The window draws the rows itself, on the list's row colour.
    desc.propertyDesc.propertyType = kDataBrowserCustomType;
    desc.headerBtnDesc.minimumWidth = 20;
    desc.headerBtnDesc.maximumWidth = 2000;
    mNavigatorList->AddColumn(desc, 0);
    mNavigatorList->SetHeaderBtnHeight(0);
    mNavigatorList->SetUpUnfiltered(kTextUnlimitedLength, false, kClickActivationHandle);
    // One column that follows the list's width: a sideways bar would only cover the last row.
    mNavigatorList->SetHasScrollBars(false, true);
    mNavigatorList->SetRowColor(RGBColor{58965, 58965, 58965});
    // The list is given the address of the suite's own names. After they change, RefreshNavigator
    // brings the rows up to date.
    mNavigatorList->SetShownVector(&mSuite.doc.contentNames);
    if (QWidget* list = mNavigatorList->GetControlRef())
        new NavigatorKeys(*list);

    // The tool control's label, under it while the toolbar shows labels.
    auto* toolLabel = new QLabel(window);
    toolLabel->setProperty("controlId", 1071);
    toolLabel->setAlignment(Qt::AlignCenter);
    toolLabel->setGeometry(kToolLabelLeft, vexil::GetContentTop(window) + kToolLabelTop, kToolLabelWidth,
                           kToolLabelHeight);
    // The size is taken relative to the label's font, so 13 points become 10.4.
    QFont small = toolLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    toolLabel->setFont(small);
    toolLabel->show();
    mToolLabel = std::make_unique<BStaticText>();
    mToolLabel->Attach(toolLabel);
    mToolLabel->SetText(LocalizedString(kChartsTable, "Tools"));

    auto* title = new QLabel(window);
    title->setProperty("controlId", 1290);
    title->show();
    mNavigatorTitle = std::make_unique<BStaticText>();
    mNavigatorTitle->Attach(title);

    mOptionsButton = std::make_unique<BImageButtonView>();
    mOptionsButton->CreateInWindowAt(HIRect{{0, 0}, {kButtonSize, kButtonSize}}, window, 1220, false, true, true);

    // Presses in the charts go to the window first (DoControlClick); the area owns it.
    new ChartCellClickForwarder(mChartsArea);

    mDivider = std::make_unique<BSplitterView>();
    mDivider->CreateInWindowAt(HIRect{{float(kDefaultListWidth), 56}, {12, 100}}, window, 1900, false, true, true);
    // Every framework event this window reacts to must be registered here. Some of these have no
    // case in DoWindowFrameworkEvent and are only passed through DoChartSyncEvent.
    for (const uint32_t kind : {kSplitterEvent, FourCharCode("CSlQ"), FourCharCode("CMCl"), FourCharCode("CMHC"),
                                FourCharCode("CTMC")})
        AddWindowFrameworkKind(kind);
}

// Gives the button its menu, with the action images when they can be had. A null menu takes the
// menu away, as PlaceNavigator does for a portfolio suite.
void CChartWindow::SetOptionsButtonFace(std::shared_ptr<vexil::MenuModel> menu)
{
    const QImage* normal = vexil::GetToolbarImage(vexil::kToolbarAction);
    const QImage* pressed = vexil::GetToolbarImage(vexil::kToolbarActionPressed);
    const QImage* inactive = vexil::GetToolbarImage(vexil::kToolbarActionInactive);
    // The images are used only when all three exist, so the button never shows a mixture. The menu
    // is moved in one branch or the other, not both.
    if (normal != nullptr && pressed != nullptr && inactive != nullptr)
        mOptionsButton->SetImages(*normal, *pressed, *inactive, std::move(menu));
    else
        mOptionsButton->SetMenu(std::move(menu));
}

// Brings the window to its first state, from the stored navigator record when the document was
// read and from the preferences when it is new. The order matters: toolbar and cells are built
// first, then the list width is set, the navigator shown, the frame placed and the list filled,
// since each step uses the sizes left by those before it.
void CChartWindow::SetUpWindow()
{
    const CChartWindowPrefs& prefs = vexil::GetChartWindowPrefs();
    const CChartWindowNavigatorRec& stored = mSuite.doc.navigatorRec;
    // A layout code of 0 marks a record that was not read, and then none of its other fields are
    // used.
    const bool read = stored.layoutCode != 0;
    mReturnAppliesTypeSelect = prefs.contentChangeRequiresReturn;
    SetTypeSelectWaitsForReturn(mReturnAppliesTypeSelect);
    SetTypeSelectTimeout(2);
    BuildToolbar(true);
    BuildCells();
    // A hidden toolbar settles the matter; the labels are looked at only when it stays shown.
    if (read ? stored.toolbarHidden != 0 : prefs.sizeToolbarHidden)
        ShowToolbar(false);
    else if (mSuite.doc.toolbarTextShown == 0 || (!read && !prefs.sizeToolbarTextShown))
    {
        // The flag is set to shown first, so that ShowToolbarText starts from the labels being
        // there and has something to turn off.
        mSuite.doc.toolbarTextShown = 1;
        ShowToolbarText(false);
    }
    // A width of zero or less keeps the list at its default.
    const int32_t listWidth = read ? stored.splitterLeft : prefs.sizeNavWidth;
    if (listWidth > 0)
    {
        // Only the width is set here, because PlaceNavigator reads it back from the frame and
        // works out the rest. This must therefore come before ShowNavigator.
        HIRect frame = mNavigatorList->GetFrame();
        frame.size.width = float(listWidth);
        mNavigatorList->SetFrame(frame);
    }
    ShowNavigator(mSuite.doc.navigatorVisible != 0);
    PlaceFrame(read);
    RefreshNavigator();
    // Restored after RefreshNavigator, which scrolls the list to the top.
    if (read)
        mNavigatorList->SetScrollPosition(stored.navigatorScrollTop, 0);
    // With the focus on the list, keys pass through NavigatorKeys to the window from the start.
    if (QWidget* list = mNavigatorList->GetControlRef())
        list->setFocus(Qt::OtherFocusReason);
    ListenToApplication();
}

// Picks the opening rectangle: the stored one for a document that was read, the preferred one for
// a new chart, and otherwise the window's present bounds with a new height. A rectangle that is
// unset or empty is not used.
void CChartWindow::PlaceFrame(bool read)
{
    // The form's own size is the window's minimum, far too small to read a chart in.
    const CChartWindowNavigatorRec& stored = mSuite.doc.navigatorRec;
    const Rect saved = vexil::GetChartWindowPrefs().sizeRect;
    Rect frame = GetWindowBounds(vexil::kWindowStructureRgn);
    bool zoomed = false;
    bool placedNew = false;
    if (read && vexil::IsWindowPositionSet(stored.windowBounds) && !vexil::EmptyRect(stored.windowBounds))
    {
        // The zoomed state is taken only together with the stored bounds it belongs to.
        frame = stored.windowBounds;
        zoomed = stored.windowZoomed != 0;
    }
    else if (!read && vexil::IsWindowPositionSet(saved) && !vexil::EmptyRect(saved))
        frame = saved;
    else
    {
        // Only the height changes here; position and width stay those of the form.
        frame.bottom = int16_t(frame.top + kNewWindowHeight);
        placedNew = true;
    }
    // Whatever the rectangle, the window opens within the screen's available area.
    RestorePosition(frame, zoomed, Point{0, 0});
    // A new chart placed at the form's size keeps clear of the open corners and of the
    // floating panels at the size it opens with.
    if (placedNew)
        PlaceClearOfOpenCorners();
    // The window's size may have changed, and the list, title and button are measured from its
    // bottom. PlaceNavigator returns early when there is no list, so the cells are laid out on
    // their own as well.
    PlaceNavigator();
    LayoutCells();
}

// Called when another cell becomes current, to bring the layout, the marks and the chosen row into
// line with it.
void CChartWindow::CurrentChartChanged()
{
    LayoutCells();
    MarkCurrentChart();
    SelectCurrentContentRow();
}

// Marks the current cell, but only when there are several; a single chart needs no mark. The
// current chart then announces its selection, so that listeners follow the change of chart.
void CChartWindow::MarkCurrentChart()
{
    const int32_t count = int32_t(mSuite.chartViews.size());
    for (int32_t cell = 0; cell < count; ++cell)
        GetChartView(cell)->SetCellMark(count > 1 && cell == mSuite.doc.currentChart);
    if (CChartView* current = GetChartView(mSuite.doc.currentChart))
        current->AnnounceSelection(false, true);
}

// While this window was in the background another may have announced its own selection, so the
// current chart's is announced again.
OSStatus CChartWindow::DoWindowActivated()
{
    if (CChartView* current = GetChartView(mSuite.doc.currentChart))
        current->AnnounceSelection(false, true);
    return BPrintableDocument::DoWindowActivated();
}

// Rows are numbered from 1, and 0 means that there is no chosen row or no list yet.
int32_t CChartWindow::GetAnchorRowId() const
{
    return mNavigatorList == nullptr ? 0 : int32_t(mNavigatorList->GetSelectionAnchorFirst());
}

// The area left for the charts, in window coordinates. With a visible navigator it begins beside
// the divider and ends short of the right edge by the padding; otherwise it takes everything below
// the toolbar.
QRect CChartWindow::GetChartsAreaRect() const
{
    const WindowRef window = GetWindowRef();
    const int32_t width = window->width();
    const int32_t height = window->height();
    const int32_t padding = mSuite.doc.viewsPadding;
    if (mNavigatorList == nullptr || mSuite.doc.navigatorVisible == 0)
    {
        const int32_t top = vexil::GetContentTop(window) + GetHeaderHeight();
        return QRect(0, top, width, height - top);
    }
    // With padding 10, a list 120 wide and a window 1000 wide, the divider is at 130 and 10 wide:
    // the area starts at 141, is 849 wide and ends at 990. With padding 0 the divider is at 118
    // and 4 wide, and the -2 starts the charts at 120, flush with the list.
    const int32_t t = padding != 0 ? 1 : -2;
    const HIRect divider = mDivider->GetFrame();
    const HIRect list = mNavigatorList->GetFrame();
    const int32_t left = int32_t(divider.origin.x);
    return QRect(left + int32_t(divider.size.width) + t, int32_t(list.origin.y) + 1, (width - 2 * padding) - (left + t),
                 (height - padding) - int32_t(list.origin.y));
}

// Padding and visibility change together, since a chart without the navigator fills the window to
// its edges. Both are set before PlaceNavigator, which reads them.
void CChartWindow::ShowNavigator(bool show)
{
    mSuite.doc.viewsPadding = show ? vexil::GetChartWindowPrefs().viewsPadding : 0;
    mSuite.doc.navigatorVisible = show ? 1 : 0;
    PlaceNavigator();
}

// Places list, divider, title and button from the window's height, the header and the padding, and
// ends by laying out the cells. The list's width is the one thing taken from its present frame, so
// it survives a resize or hiding. It can be called again at any time after AttachControls.
void CChartWindow::PlaceNavigator()
{
    if (mNavigatorList == nullptr)
        return;
    const int32_t padding = mSuite.doc.viewsPadding;
    // Under the menu bar and the toolbar.
    const float top = float(vexil::GetContentTop(GetWindowRef()) + GetHeaderHeight() + padding - 1);
    const float height = float(GetWindowRef()->height());
    HIRect list = mNavigatorList->GetFrame();
    HIRect divider = mDivider->GetFrame();
    if (mSuite.doc.navigatorVisible != 0)
    {
        const bool portfolioSuite = mSuite.doc.navigatorMode == 4;
        // The divider is as wide as the padding within limits: 0 gives 4, so there is still
        // something to grab, 10 gives 10 and 30 gives 18.
        divider.size.width = float(std::clamp(padding, 4, 18));
        mDivider->SetPositions(true, padding + 80, padding + 330, 250, kSplitterEvent);
        list.origin = {float(padding), top};
        const float buttonTop = height - kButtonSize - 4;
        // In a window 600 high the list ends at 537, above the title and button, but at 592 in a
        // portfolio suite, where neither is shown.
        list.size.height = portfolioSuite ? buttonTop + kButtonSize - 4 - top : height - kBelowList - top;
        divider.origin.y = top;
        divider.size.height = height - kBelowList - top;
        const float belowLeft = padding > 0 ? list.origin.x : 8;
        if (padding > 0)
            divider.origin.x = list.origin.x + list.size.width;
        else
        {
            // Without padding the divider lies over the list's last two pixels, so it has to be in
            // front to be seen and to get the presses there.
            divider.origin.x = list.origin.x + list.size.width - 2;
            mDivider->BringToFront();
        }
        mNavigatorList->SetFrame(list);
        mNavigatorList->FitColumnsToWidth();
        mDivider->SetFrame(divider);
        mDivider->Show();
        mNavigatorList->Show();
        mNavigatorTitle->SetFrame(HIRect{{belowLeft, height - kBelowList + 6}, {list.size.width, kTitleHeight}});
        // A portfolio suite's list reaches down over the title's place: the title
        // would be painted over its rows.
        mNavigatorTitle->SetVisible(!portfolioSuite, false);
        mOptionsButton->SetFrame(HIRect{{belowLeft, buttonTop}, {kButtonSize, kButtonSize}});
        mOptionsButton->SetVisible(!portfolioSuite);
        // The menu is built anew at each placement, and a portfolio suite gets none.
        SetOptionsButtonFace(portfolioSuite ? nullptr : BuildNavigatorOptionsMenu());
        mOptionsButton->SetActive(!portfolioSuite);
    }
    else
    {
        // The list is moved far out to the left, not hidden, and keeps its width for the next time
        // it is shown. The divider goes with it: a list 120 wide puts it at -4880.
        list.origin = {-5000, top};
        mNavigatorList->SetFrame(list);
        divider.origin = {list.origin.x + list.size.width, top};
        mDivider->SetFrame(divider);
        mNavigatorTitle->Hide();
        mOptionsButton->Hide();
    }
    LayoutCells();
}

// Moves the top edge of list and divider and leaves the bottom where it was: a top of 100 and
// height of 400 shifted by 20 become 120 and 380. A negative distance moves the top up again.
void CChartWindow::ShiftNavigator(int16_t distance)
{
    for (BControl* control : {static_cast<BControl*>(mNavigatorList.get())})
    {
        HIRect frame = control->GetFrame();
        frame.origin.y += distance;
        frame.size.height -= distance;
        control->SetFrame(frame);
    }
    HIRect frame = mDivider->GetFrame();
    frame.origin.y += distance;
    frame.size.height -= distance;
    mDivider->SetFrame(frame);
    LayoutCells();
}

// The distance is signed, so a negative one narrows the list. The divider is not moved here;
// GetChartsAreaRect reads its frame when the cells are laid out again.
void CChartWindow::ResizeNavigatorList(int32_t distance)
{
    HIRect frame = mNavigatorList->GetFrame();
    frame.size.width += float(distance);
    mNavigatorList->SetFrame(frame);
    mNavigatorList->FitColumnsToWidth();
    LayoutCells();
}

// Names what the list holds: the security type in mode 1, a fixed word in mode 3, and a portfolio
// in the other modes.
void CChartWindow::UpdateNavigatorTitle()
{
    if (mNavigatorTitle == nullptr)
        return;
    BCFString title;
    switch (mSuite.doc.navigatorMode)
    {
    case 1: {
        const int16_t type = CSecurityType::MakeSecType(mSuite.doc.navigatorSecType);
        // A type of 0 stands for no single type and gets a common string in place of a type name.
        title = type != 0 ? CSecurityType::GetSecTypeName(type, false, true, false) : GetCommonString(110017);
        break;
    }
    case 3:
        title = LocalizedString(kChartsTable, "Custom");
        break;
    default: {
        // The file is located each time, so the title follows a portfolio that has just been
        // saved. Until there is a file, the title of its open window is used.
        const std::filesystem::path file =
            mSuite.doc.navigatorPortfolioRef.Locate(GetDataFolders().portfolios, 1);
        title = file.empty() ? mPortfolioWindowTitle : BCFString(file.filename().string().c_str());
        break;
    }
    }
    mNavigatorTitle->SetText(title);
}

// Needed after the contents change. Scrolling to the top comes before the row is selected, so that
// it cannot undo any scrolling the selection brings.
void CChartWindow::RefreshNavigator()
{
    if (mNavigatorList == nullptr)
        return;
    mNavigatorList->Refresh();
    mNavigatorList->SetScrollPosition(0, 0);
    SelectCurrentContentRow();
    UpdateNavigatorTitle();
}

// Finds the content shown in the current cell by its id and selects its row. The first match
// counts, and without a match the selection stays.
void CChartWindow::SelectCurrentContentRow()
{
    if (mNavigatorList == nullptr)
        return;
    const int32_t cell = mSuite.doc.currentChart;
    if (cell < 0 || size_t(cell) >= mSuite.chartViews.size())
        return;
    const int32_t id = mSuite.chartViews[size_t(cell)].contentId;
    const auto& contents = mSuite.doc.contents.items;
    for (size_t index = 0; index < contents.size(); ++index)
        if (contents[index].id == id)
        {
            // A selection holding the row already (several rows chosen) stays as it is.
            if (mNavigatorList->IsItemSelected(DataBrowserItemID(index + 1)))
                return;
            // Selecting a row makes the list report a change, which leads to
            // NavigatorSelectionChanged. The flag makes that return at once; without it, following
            // the current cell would show the content in it again.
            mSelectingRow = true;
            mNavigatorList->SelectItem(DataBrowserItemID(index + 1), false);
            mSelectingRow = false;
            return;
        }
}

// Handles a choice made in the list and ignores selections made by SelectCurrentContentRow.
void CChartWindow::NavigatorSelectionChanged()
{
    if (mSelectingRow)
        return;
    const DataBrowserItemID row = mNavigatorList->GetSelectionAnchorFirst();
    const auto& contents = mSuite.doc.contents.items;
    // Row 0 means the selection was cleared. The current content's row is then selected again, so
    // the list keeps agreeing with the chart.
    if (row == 0 || row > contents.size())
    {
        SelectCurrentContentRow();
        return;
    }
    // Row ids start at 1 and the contents at 0, so row 3 is contents[2].
    mSuite.ShowContentInCurrentChart(contents[row - 1]);
}

// Selects the row that best fits the typed text. mSelectingRow stays false, so the change counts
// as the user's choice and the content is shown by way of NavigatorSelectionChanged.
void CChartWindow::ApplyTypeSelect()
{
    const BCFString typed = GetTypeSelectText();
    const auto& names = mSuite.doc.contentNames.items;
    if (typed.GetLength() == 0 || names.empty() || mNavigatorList == nullptr)
        return;
    const int32_t row = vexil::FindTypeSelectRow(names, typed, mSuite.doc.navigatorMode == 1);
    // The search gives a row id counted from 1, so 0 or less means nothing matched and the
    // selection is kept.
    if (row > 0)
        mNavigatorList->SelectItem(DataBrowserItemID(row), true);
}

OSStatus CChartWindow::DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t, void* itemData)
{
    auto* data = static_cast<DataBrowserItemData*>(itemData);
    const auto& names = mSuite.doc.contentNames.items;
    // Both ends are checked before the name is read: item 0 is no row, and with five names item 5
    // is the last one valid.
    if (mNavigatorList == nullptr || browser != mNavigatorList->GetControlRef() || data == nullptr || item == 0 ||
        item > names.size())
        return vexil::kEventNotHandledErr;
    data->SetText(names[item - 1]);
    return 0;
}

// Draws a row only while a draw context is set; for another browser, or without a context, the
// base class answers.
OSStatus CChartWindow::DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                                          const Rect& cell)
{
    if (mNavigatorList == nullptr || browser != mNavigatorList->GetControlRef() ||
        BBrowser::GetCurrentDrawContext() == nullptr)
        return BPrintableDocument::DoBrowserDrawItem(browser, item, property, itemState, cell);
    DrawNavigatorRow(item, property, itemState, cell);
    return 0;
}

// Draws through the shared text-cell code, so the row takes its style from the list's own
// settings.
void CChartWindow::DrawNavigatorRow(uint32_t item, uint32_t column, uint32_t state, const Rect& cell)
{
    QPainter* painter = BBrowser::GetCurrentDrawContext();
    const auto& names = mSuite.doc.contentNames.items;
    if (painter == nullptr || item == 0 || item > names.size())
        return;
    BBrowserDrawInfo style;
    vexil::GetCustomDrawInfo(*mNavigatorList, style);
    vexil::TextCell request;
    request.list = mNavigatorList.get();
    // The request holds pointers to the list and the style and owns neither, so both must last
    // until DrawTextCell returns.
    request.info = &style;
    request.text = names[item - 1];
    request.cell = cell;
    request.item = item;
    request.column = column;
    request.state = DataBrowserItemState(state);
    vexil::DrawTextCell(*painter, request);
}

// Takes two of the list's notifications, double click and changed selection, and leaves the others
// unhandled.
OSStatus CChartWindow::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t)
{
    if (mNavigatorList == nullptr || browser != mNavigatorList->GetControlRef())
        return vexil::kEventNotHandledErr;
    if (code == kDataBrowserItemDoubleClicked)
        mSuite.RefillCellsAroundCurrent();
    else if (code == kDataBrowserSelectionSetChanged)
        NavigatorSelectionChanged();
    else
        return vexil::kEventNotHandledErr;
    return 0;
}

// The chart sync sees every event first, then the cases here act, then the base class. None of
// them ends the chain for the others.
OSStatus CChartWindow::DoWindowFrameworkEvent(BCarbonEvent event, uint32_t kind)
{
    // Actions, date axes, selections and the current chart (CChartWindowSync.cpp).
    DoChartSyncEvent(event, kind);
    switch (kind)
    {
    case kSplitterEvent:
        // The distance travels as an unsigned number, and the cast brings its sign back:
        // 0xFFFFFFF6 becomes -10, a list 10 pixels narrower.
        ResizeNavigatorList(int32_t(event.GetUInt32Param(FourCharCode("Delt"))));
        break;
    case FourCharCode("CMHC"):
        // An empty custom list has nothing to show, so the command for adding tickers is run at
        // once; in other modes, or with contents present, nothing happens.
        if (mSuite.doc.navigatorMode == 3 && mSuite.doc.contents.items.empty())
            DoNavigatorCommand(FourCharCode("NavA"), nullptr);
        break;
    case FourCharCode("CTMC"):
        // A finished drawing returns every chart to the crosshairs.
        mSuite.doc.toolValue = 1;
        // The document's value and the control are both set before SetToolForAllCharts, so toolbar
        // and charts agree.
        mToolControl->SetValue(1, true);
        SetToolForAllCharts();
        break;
    default:
        break;
    }
    // Other windows may react to the same event.
    const OSStatus base = BPrintableDocument::DoWindowFrameworkEvent(event, kind);
    // The splitter's event concerns this window alone, so the base class's answer stands. The
    // other kinds are reported as unhandled even when a case above acted on them.
    return kind == kSplitterEvent ? base : vexil::kEventNotHandledErr;
}

// A press anywhere but on the navigator's title makes the cell under it current before the base
// class handles the click, so what the click does applies to the chart that was pressed.
OSStatus CChartWindow::DoControlClick(BCarbonEvent event, ControlRef control)
{
    if (mNavigatorTitle == nullptr || control == nullptr || control != mNavigatorTitle->GetControlRef())
    {
        // Only presses that say where they were can pick a cell; the control
        // still gets the click.
        if (event.GetEventRef() != nullptr && event.GetEventRef()->HasParameter(FourCharCode("mloc")))
        {
            const HIPoint point = event.GetHIPointParam(FourCharCode("mloc"));
            // The point can miss every cell, which gives -1. The cell that is current already is
            // not set again, which spares a new layout and announcement.
            const int32_t cell = FindCellAtPoint(point.x, point.y);
            if (cell >= 0 && size_t(cell) < mSuite.chartViews.size() && cell != mSuite.doc.currentChart)
                mSuite.SetCurrentChart(cell);
        }
        return BPrintableDocument::DoControlClick(event, control);
    }
    // The title of a portfolio's contents opens that portfolio, or brings the unsaved
    // one's window forward.
    const int32_t mode = mSuite.doc.navigatorMode;
    // Only modes 2 and 4 have a portfolio to open; in the others a press on the title is taken
    // without effect.
    if (mode != 2 && mode != 4)
        return 0;
    const std::filesystem::path file = GetPortfolioFile();
    // A file takes precedence, and the window is looked for only when there is none.
    if (!file.empty())
        vexil::OpenDatabaseDocument(FourCharCode("FBPM"), file);
    else if (mPortfolioWindow != nullptr)
        for (BWindowController* window : GetWindowControllersOfKind(FourCharCode("Port")))
            if (static_cast<const void*>(window) == mPortfolioWindow)
            {
                // The window comes from the list of open ones. mPortfolioWindow is only compared
                // and not dereferenced, because that window may have been closed since it was
                // noted.
                window->GetWindowRef()->raise();
                window->GetWindowRef()->activateWindow();
            }
    return 0;
}
