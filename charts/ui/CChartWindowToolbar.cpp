// The chart window's toolbar: the tool control and nine items across a header
// that is 56 pixels high with labels, 40 with icons only and 0 when hidden. The
// navigator below it moves with every change of the header's height.
#include "charts/ui/CChartWindow.h"

#include "charts/ui/ChartStringTable.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorMenus.h"
#include "ui/BIconRegistry.h"
#include "ui/BImageButtonView.h"
#include "ui/BSegmentedControl.h"
#include "ui/BSplitterView.h"
#include "ui/BStaticText.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/BToolbarItemView.h"
#include "ui/QtMenuAdapter.h"
#include "ui/TVectorBrowser.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace {

using vexil::kChartsTable;
constexpr int16_t kHeaderWithLabels = 56;
constexpr int16_t kHeaderIconsOnly = 40;
constexpr int16_t kLabelsHeightDifference = kHeaderWithLabels - kHeaderIconsOnly;
// Doubles as a marker: MoveControlTo compares y with this exact value and then leaves out the
// content offset, so a control is put away by passing this constant itself, not just some large
// number.
constexpr float kOutOfSight = 15000;
constexpr int16_t kIconTopOffset = -6;
constexpr int16_t kLabelGap = -7;
constexpr int kSegmentImageSize = 16;

// The order of the items; the header names the ones holding pop-up menus.
enum ToolbarItem
{
    kPrevItem,
    kNextItem,
    kZoomOutItem,
    kZoomInItem,
    kIndicatorsItem,
    kTemplatesItem,
    kInspectorItem,
    kNavigatorItem,
    kLayoutItem,
    kToolbarItemCount
};

// These positions are also used outside this list: DoViewClick finds the templates item through
// kTemplatesToolbarItem. Moving an item in the enum without changing the header's constants stops
// the build here instead of giving a menu to the wrong button.
static_assert(kIndicatorsItem == CChartWindow::kIndicatorsToolbarItem &&
              kTemplatesItem == CChartWindow::kTemplatesToolbarItem && kLayoutItem == CChartWindow::kLayoutToolbarItem);

struct ToolbarItemRec
{
    const char* icon;
    const char* label;
    OSType command;   // 0: the item holds a pop-up menu
};

// Indexed by ToolbarItem, so the rows must keep the enum's order. Two swapped rows would still
// compile and give two buttons each other's icon, label and command.
constexpr ToolbarItemRec kItems[kToolbarItemCount] = {
    {"chart_prev", "Prev", FourCharCode("Prev")},
    {"chart_next", "Next", FourCharCode("Next")},
    {"chart_zoom_out", "Zoom", FourCharCode("ZmOt")},
    {"chart_zoom_in", "Level", FourCharCode("ZmIn")},
    {"chart_indicators", "Indicators", 0},
    {"chart_templates", "Templates", 0},
    {"port_info", "Inspector", FourCharCode("CIns")},
    {"chart_navigator", "Content", FourCharCode("CNav")},
    {"chart_layout", "Layout", 0},
};

// y is below the top of the content, which starts under the menu bar.
void MoveControlTo(BControl& control, float x, float y)
{
    HIRect frame = control.GetFrame();
    const QWidget* widget = control.GetControlRef();
    // With a content top of 22, a y of 13 becomes 35 in the window. A control without a widget has
    // no window to ask and gets no offset.
    const float top = y == kOutOfSight || widget == nullptr ? 0 : float(vexil::GetContentTop(widget->window()));
    frame.origin = {x, y + top};
    control.SetFrame(frame);
}

// The tool control's label belongs to the labels row: out of sight without it.
void ShowToolLabel(BStaticText& label, bool show)
{
    if (show)
    {
        MoveControlTo(label, 29, 39);
        label.Show();
    }
    else
    {
        MoveControlTo(label, kOutOfSight, kOutOfSight);
        label.Hide();
    }
}

} // namespace

int16_t CChartWindow::GetHeaderHeight() const
{
    return mHeader == nullptr ? 0 : int16_t(mHeader->GetFrame().size.height);
}

// Sets every item up again, with labels or with icons only. The header, the tool control and the
// items must exist already, since none is checked. The items hang on one another: Prev starts from
// the tool control and the next five follow it, while Inspector starts from the right edge,
// Navigator refers to Inspector and Layout to Navigator. An item's neighbour therefore has to be
// set up earlier in the loop, which the enum's order provides.
void CChartWindow::BuildToolbar(bool labels)
{
    mToolControl->SetValue(mSuite.doc.toolValue, true);
    ShowToolSegmentImages();
    MoveControlTo(*mToolControl, 14, labels ? 13 : 9);

    // Horizontal gaps (with labels; without) between the left-hand items.
    struct Gap
    {
        int16_t withLabels, without;
    };
    // Rows follow the enum: Prev, for example, stands 23 pixels from the tool control with labels
    // and 10 without.
    const Gap gaps[kToolbarItemCount] = {{23, 10}, {0, 0}, {16, 6}, {0, 0}, {20, 19}, {0, 0}, {13, 12}, {0, 0}, {15, 15}};
    const int16_t height = labels ? kHeaderWithLabels : kHeaderIconsOnly;
    for (int32_t index = 0; index < kToolbarItemCount; ++index)
    {
        BToolbarItemView& item = *mToolbarItems[size_t(index)];
        const ToolbarItemRec& rec = kItems[index];
        const BCFString label = labels ? LocalizedString(kChartsTable, rec.label) : BCFString(" ");
        const IconRef icon = vexil::FindRegisteredIcon(BCFString(rec.icon));
        const OSType command = rec.command;
        const int16_t gap = labels ? gaps[index].withLabels : gaps[index].without;
        switch (index)
        {
        case kPrevItem:
            item.SetUp(icon, label, command, *mHeader, mToolControl->GetControlRef(), gap, true, kIconTopOffset, 0,
                       kLabelGap, 0, 4, 0, height, true);
            break;
        // These two open a new group, with a gap of their own measured from the item before them.
        case kZoomOutItem:
        case kIndicatorsItem:
            item.SetUp(icon, label, command, *mHeader, mToolbarItems[size_t(index) - 1]->GetView(), gap, true,
                       kIconTopOffset, 0, kLabelGap, 0, 4, 0, height, true);
            break;
        case kInspectorItem:
            // Placed from the right edge: the gap counts leftwards.
            item.SetUp(icon, label, command, *mHeader, nullptr, int16_t(-gap), false, kIconTopOffset, 0, kLabelGap, 0,
                       4, 0, height, true);
            break;
        case kNavigatorItem:
            item.SetUpNextTo(false, icon, label, command, *mHeader, *mToolbarItems[kInspectorItem], false,
                             kIconTopOffset, 0, kLabelGap, 0, 4, 0, height, true);
            break;
        case kLayoutItem:
            item.SetUpNextTo(false, icon, label, command, *mHeader, *mToolbarItems[kNavigatorItem], true,
                             kIconTopOffset, 0, kLabelGap, 0, 4, 0, height, true);
            break;
        default:
            item.SetUpNextTo(true, icon, label, command, *mHeader, *mToolbarItems[size_t(index) - 1], false,
                             kIconTopOffset, 0, kLabelGap, 0, 4, 0, height, true);
            break;
        }
    }
    // The items with command 0 work through these menus, made afresh on each rebuild. The
    // templates menu is made again at every click, in DoViewClick, so that it lists the files
    // present then.
    mToolbarItems[kIndicatorsItem]->SetMenu(std::make_shared<vexil::MenuModel>(BuildIndicatorMenus(true)));
    mToolbarItems[kTemplatesItem]->SetMenu(BuildTemplatesMenu(true));
    mToolbarItems[kLayoutItem]->SetMenu(BuildLayoutMenu(true, true, true));
}

// Puts the whole toolbar away or brings it back. Coming back, it gives the tool control its
// icons-only position (9) but moves the navigator by the full 56 pixels. DoToolbarButton follows
// with ShowToolbarText(false), which takes 16 off again and leaves 40.
void CChartWindow::ShowToolbar(bool show)
{
    HIRect frame = mHeader->GetFrame();
    if (show)
    {
        mHeader->Place(true, true, true, true);
        MoveControlTo(*mToolControl, 14, 9);
        mToolControl->Show();
        for (auto& item : mToolbarItems)
            item->Show();
        // Shown again after icons only, the toolbar has no labels row for it.
        ShowToolLabel(*mToolLabel, mSuite.doc.toolbarTextShown != 0);
        ShiftNavigator(kHeaderWithLabels);
    }
    else
    {
        // Kept before the frame is flattened, because the navigator has to go up by the height the
        // header had until now.
        const int16_t height = int16_t(frame.size.height);
        MoveControlTo(*mToolControl, kOutOfSight, kOutOfSight);
        mToolControl->Hide();
        ShowToolLabel(*mToolLabel, false);
        for (auto& item : mToolbarItems)
            item->Hide();
        frame.size.height = 0;
        mHeader->SetFrame(frame);
        // Makes the next click from icons only bring the labels back instead of hiding the toolbar
        // again.
        mSuite.doc.toolbarEverHidden = 1;
        ShiftNavigator(int16_t(-height));
    }
}

void CChartWindow::ShowToolbarText(bool show)
{
    // A repeated call must stop here: the branches below move the navigator by 16 pixels relative
    // to where it is, so a second pass would displace it.
    if (show == (mSuite.doc.toolbarTextShown != 0))
        return;
    mHeader->Place(true, true, true, true);
    if (show)
    {
        BuildToolbar(true);
        ShowToolLabel(*mToolLabel, true);
        mSuite.doc.toolbarEverHidden = 0;
        mSuite.doc.toolbarTextShown = 1;
        ShiftNavigator(kLabelsHeightDifference);
    }
    else
    {
        HIRect frame = mHeader->GetFrame();
        frame.size.height = kHeaderIconsOnly;
        mHeader->SetFrame(frame);
        BuildToolbar(false);
        ShowToolLabel(*mToolLabel, false);
        mSuite.doc.toolbarTextShown = 0;
        ShiftNavigator(int16_t(-kLabelsHeightDifference));
    }
}

// One button walks through labels, icons only, hidden, icons only and labels again. Icons only
// occurs twice in that round, and toolbarEverHidden tells which way it is going. The height is
// tested first because hiding from here leaves toolbarTextShown at 1.
void CChartWindow::DoToolbarButton()
{
    if (GetHeaderHeight() == 0)
    {
        ShowToolbar(true);
        ShowToolbarText(false);
    }
    else if (mSuite.doc.toolbarTextShown != 0)
        ShowToolbarText(false);
    else
    {
        // Copied first, because ShowToolbarText(true) clears the flag. On the way to hiding, the
        // labels are still switched on for a moment: that leaves toolbarTextShown at 1, so the
        // ShowToolbarText(false) of the next click does its work instead of returning early.
        const bool everHidden = mSuite.doc.toolbarEverHidden != 0;
        ShowToolbarText(true);
        if (!everHidden)
            ShowToolbar(false);
    }
}

const char* CChartWindow::GetToolbarStepText() const
{
    // The same branches as DoToolbarButton: from icons only the button shows the
    // labels, unless the toolbar was never hidden since they were last shown.
    if (GetHeaderHeight() == 0)
        return "Show Toolbar";
    if (mSuite.doc.toolbarTextShown != 0)
        return "Hide Toolbar Labels";
    return mSuite.doc.toolbarEverHidden != 0 ? "Show Toolbar Labels" : "Hide Toolbar";
}

OSStatus CChartWindow::DoToolbarSwitchMode(BCarbonEvent, uint32_t)
{
    DoToolbarButton();
    // The step is done, but the event is reported as not handled so that it can travel on.
    return vexil::kEventNotHandledErr;
}

void CChartWindow::ShowToolSegmentImages()
{
    if (mToolControl == nullptr)
        return;
    struct Face
    {
        const char* image;
        const char* label;   // shown when the image is not shipped
    };
    // Entry 0 belongs to segment 1, as the control counts from 1. The line segment has a second
    // picture for tool value 2, taken from the document, so toolValue must be current before this
    // runs.
    const Face faces[] = {{"segment_crosshairs", "+"},
                          {mSuite.doc.toolValue == 2 ? "segment_line_popup" : "segment_line", "/"},
                          {"segment_A", "A"}};
    for (uint32_t segment = 1; segment <= 3; ++segment)
    {
        const Face& face = faces[segment - 1];
        const IconRef icon = vexil::FindRegisteredIcon(BCFString(face.image));
        if (icon != nullptr && !icon->isNull())
        {
            mToolControl->SetSegmentImage(segment, icon->pixmap(kSegmentImageSize, kSegmentImageSize).toImage());
            // The picture replaces the text, so a label left by an earlier pass is emptied.
            mToolControl->SetSegmentLabel(segment, BCFString());
        }
        else
            mToolControl->SetSegmentLabel(segment, BCFString(face.label));
    }
}

// Hits on other controls go on to the base class. For the tool control the value is stored in the
// document before the charts are told, and BuildToolbar later restores the control from there.
OSStatus CChartWindow::DoControlHitAndEdited(BCarbonEvent event, ControlRef control)
{
    if (mToolControl == nullptr || control != mToolControl->GetControlRef())
        return BPrintableDocument::DoControlHitAndEdited(event, control);
    mSuite.doc.toolValue = int16_t(mToolControl->GetValue());
    SetToolForAllCharts();
    return 0;
}

// The order of the names is a contract with the two functions below, which count items from 1:
// None is 1, Small 2 and Full 3.
std::shared_ptr<vexil::MenuModel> CChartWindow::BuildPaddingMenu(bool smallFont)
{
    auto menu = std::make_shared<vexil::MenuModel>();
    for (const char* name : {"None", "Small", "Full"})
        menu->AppendItem(LocalizedString(kChartsTable, name));
    menu->SetSmallFont(smallFont);
    return menu;
}

// Item 1 gives 0 and item 3 gives 19; every other number, 2 included, falls to 12.
int32_t CChartWindow::PaddingFromMenuItem(int32_t item)
{
    if (item == 1)
        return 0;
    return item == 3 ? 19 : 12;
}

// Reverses PaddingFromMenuItem for 0, 12 and 19. Any other padding, say 7, shows as item 2, which
// stands for 12 when it is picked.
int32_t CChartWindow::MenuItemFromPadding(int32_t padding)
{
    if (padding == 19)
        return 3;
    return padding == 0 ? 1 : 2;
}
