/*
 * Places, paints and tracks one toolbar item. SetUp stores the icon, label and offsets, measures
 * the label and sets the frame; DrawContent works out the icon and label positions again from
 * those stored values at each paint. A click enters Track, which either shows the menu or runs a
 * tracking loop whose steps go through HitTest to ReportInside, and Hit then sends the command id
 * kept as a property of the view. The view has to exist before SetUp, because the frame and the
 * command id are stored on it.
 */
#include "ui/BToolbarItemView.h"

#include "ui/BCarbonEvent.h"
#include "ui/BHIView.h"
#include "ui/BMouseTrackingLoop.h"
#include "ui/DrawingGeometry.h"
#include "ui/FrameworkViewGeometry.h"
#include "ui/MenuPopUp.h"
#include "ui/QtEventTarget.h"
#include "ui/StCGContext.h"
#include "ui/ViewKeyFocus.h"

#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

constexpr float kLabelInactiveAlpha = 0.5f;
// The pressed look repeats the label one pixel down and right, faintly.
constexpr float kLabelPressedAlpha = 0.4f;

} // namespace

// The standard tracking of a click: the item's hit test runs for every move (so a
// reporting item announces entering and leaving it) and once more where the button
// goes up.
class BToolbarItemView::Tracking : public BMouseTrackingLoop
{
public:
    explicit Tracking(BToolbarItemView& item) : mItem(item) {}
    void TrackStep(bool) override { mItem.HitTest(mCurrentPoint); }

private:
    BToolbarItemView& mItem;
};

BToolbarItemView::BToolbarItemView()
{
    // Needed because the label's opacity and the icon's transform depend on IsActive; the base
    // class repaints on an activation change only with this flag set.
    SetRedrawOnActivation(true);
}

// The handler looks up the menu and the command at each key press, so a later SetMenu or
// SetCommandID takes effect without installing it again.
void BToolbarItemView::SetTakesKeys()
{
    QWidget* view = GetView();
    if (view == nullptr)
        return;
    vexil::TakeKeysWithTab(*view, [this, view] {
        // A property that was never set reads as 0, which counts as no command.
        const uint32_t command = view->property("commandID").value<uint32_t>();
        if (mMenu != nullptr || command == 0)
            return false;
        BCarbonEvent::SendCommandUnlessDisabled(command, vexil::GetWindowEventTarget(view->window()));
        return true;
    });
}

// The measuring steps depend on the order here: the font id gives the style, the style gives the
// label width, and the width goes into the placement. The header and anchor frames are read once,
// so both must already be in place; moving them later does not run this calculation again.
void BToolbarItemView::SetUp(IconRef icon, const BCFString& label, OSType commandId, const BViewController& header,
                             HIViewRef anchor, int16_t horizontalOffset, bool leftAnchored, int16_t iconTopOffset,
                             int16_t iconHorizontalOffset, int16_t labelGap, int16_t spare, int16_t sideMargin,
                             int16_t top, int16_t height, bool smallFont)
{
    mIcon = std::move(icon);
    mLabel = label;
    mIconTopOffset = iconTopOffset;
    mIconHorizontalOffset = iconHorizontalOffset;
    mLabelGap = labelGap;
    mSpare = spare;
    mFontId = smallFont ? kThemeMiniSystemFont : kThemeToolbarFont;
    mStyle = CreateATSUStyleForThemeFont(mFontId).value_or(ATSUStyle{});
    if (commandId != 0)
        SetCommandID(commandId);

    const auto [first, second] = vexil::SplitToolbarLabel(mLabel);
    vexil::ToolbarItemPlacement placement;
    placement.twoLines = vexil::IsTwoLineToolbarLabel(mLabel);
    placement.labelWidth = BTextLayout(first, mStyle).GetImageWidth();
    // The wider line decides: lines of 40 and 52 pixels give a label width of 52.
    if (placement.twoLines)
        placement.labelWidth = std::max<int32_t>(placement.labelWidth, BTextLayout(second, mStyle).GetImageWidth());
    placement.sideMargin = sideMargin;
    placement.labelGap = labelGap;
    placement.top = top;
    placement.height = height;
    const HIRect headerFrame = header.GetFrame();
    placement.headerHeight = header.GetHeight();
    placement.headerX = headerFrame.origin.x;
    placement.headerY = headerFrame.origin.y;
    placement.headerWidth = header.GetWidth();
    placement.anchoredToItem = anchor != nullptr && anchor != header.GetView();
    if (placement.anchoredToItem)
        placement.anchorFrame = BHIView(anchor).GetFrame();
    placement.horizontalOffset = horizontalOffset;
    placement.leftAnchored = leftAnchored;
    SetFrame(vexil::ToolbarItemFrame(placement));

    // Only an item placed from the right gets a binding; for one placed from the left the view's
    // layout stays as it is.
    if (!leftAnchored)
        BHIView(GetView()).SetLayout(kLayoutBindMax, kLayoutBindNone, kLayoutBindNone, kLayoutBindNone, nullptr,
                                     nullptr, nullptr, nullptr);
    // Asked for explicitly because a new icon, label or font may leave the frame unchanged, and
    // then the resize alone would repaint nothing.
    SetNeedsDisplay();
}

// If anchorItem has no view, SetUp receives a null anchor and places the item from the header's
// edge, still with the neighbour offset.
void BToolbarItemView::SetUpNextTo(bool leftAnchored, IconRef icon, const BCFString& label, OSType commandId,
                                   const BViewController& header, const BViewController& anchorItem, bool wideGap,
                                   int16_t iconTopOffset, int16_t iconHorizontalOffset, int16_t labelGap,
                                   int16_t spare, int16_t sideMargin, int16_t top, int16_t height, bool smallFont)
{
    SetUp(std::move(icon), label, commandId, header, anchorItem.GetView(),
          vexil::ToolbarItemNeighbourOffset(leftAnchored, wideGap), leftAnchored, iconTopOffset, iconHorizontalOffset,
          labelGap, spare, sideMargin, top, height, smallFont);
}

// A menu also changes what a click means: Track pops it up instead of tracking, and neither Hit
// nor the key handler sends the command while it is set.
void BToolbarItemView::SetMenu(std::shared_ptr<vexil::MenuModel> menu)
{
    mMenu = std::move(menu);
}

// With redraw false the old look stays on screen until something else causes a paint.
void BToolbarItemView::SetSelected(bool selected, bool redraw)
{
    mSelected = selected;
    if (redraw)
        SetNeedsDisplay();
}

// Paints from back to front: selection tint and side lines, key focus, icon, label. Everything is
// derived from the current size, so a resized item needs no new SetUp to be drawn correctly.
void BToolbarItemView::DrawContent(CGContextRef context)
{
    if (context == nullptr || GetView() == nullptr)
        return;
    StCGContextState state(context);
    const float width = GetWidth();
    const float height = GetHeight();
    if (mSelected) {
        {
            StCGContextState fill(context);
            fill.SetFillColor(BRGBAColorRec{0, 0, 0, 0.1f});
            fill.AddRect(GetBounds(), false);
            fill.FillPath();
        }
        state.SetStrokeColor(BRGBAColorRec{0, 0, 0, 0.35f});
        // One line down each side, running a pixel past the top: an item 60 wide gets them at x 0
        // and x 59.
        state.MoveToPoint(0, -1, true);
        state.AddLineToPoint(0, height, true);
        state.MoveToPoint(width - 1, -1, true);
        state.AddLineToPoint(width - 1, height, true);
        state.StrokePath();
    }

    vexil::DrawKeyFocusFrame(context, *GetView());

    const bool twoLines = vexil::IsTwoLineToolbarLabel(mLabel);
    const HIPoint icon =
        vexil::ToolbarIconOrigin(width, height, mIconHorizontalOffset, mIconTopOffset, mLabelGap, twoLines);
    if (mIcon != nullptr)
        state.PlotIcon(mIcon,
                       HIRect{icon, HISize{float(vexil::kToolbarIconSize), float(vexil::kToolbarIconSize)}},
                       vexil::ToolbarIconTransform(mMenuShowing, IsActive(), GetHilitedPart()));

    if (mLabel.IsNotEmpty()) {
        // The open menu counts as pressed by itself. GetHilitedPart answers 0 for an inactive
        // view, so an inactive item looks pressed only while its menu shows.
        const bool pressed = mMenuShowing || GetHilitedPart() == 1;
        const auto [first, second] = vexil::SplitToolbarLabel(mLabel);
        // The label hangs from the icon's position, so a changed icon offset moves both together.
        float y = vexil::ToolbarLabelTop(icon.y, mLabelGap);
        DrawLabelLine(context, first, y, pressed);
        if (twoLines) {
            y += vexil::kToolbarLabelLineStep;
            DrawLabelLine(context, second, y, pressed);
        }
    }
}

// The box is as wide as the item; the text is centred in it and cut at its end if it is too long.
void BToolbarItemView::DrawLabelLine(CGContextRef context, const BCFString& line, float y, bool pressed)
{
    StCGContextState state(context);
    if (!IsActive())
        context->setOpacity(kLabelInactiveAlpha);
    context->setPen(GetView()->palette().color(QPalette::WindowText));
    const HIRect box{HIPoint{0, y}, HISize{GetWidth(), float(vexil::kToolbarLabelLineHeight)}};
    state.DrawThemeTextBox(line, box, kHIThemeTextHorizontalFlushCenter, kHIThemeTextTruncationEnd, mFontId,
                           kThemeStateActive, 1, kHIThemeTextVerticalFlushTop);
    if (!pressed)
        return;
    // This replaces the opacity set above and does not multiply it: the second copy is drawn at
    // 0.4 for an inactive item too, not at 0.2.
    context->setOpacity(kLabelPressedAlpha);
    const HIRect shifted{HIPoint{1, y + 1}, box.size};
    state.DrawThemeTextBox(line, shifted, kHIThemeTextHorizontalFlushCenter, kHIThemeTextTruncationEnd, mFontId,
                           kThemeStateActive, 1, kHIThemeTextVerticalFlushTop);
}

// The base class reports the hit first, and a result of 0 means the report was taken, so no
// command follows.
OSStatus BToolbarItemView::Hit(BCarbonEvent event, ControlPartCode part)
{
    // Handling the report may delete the view, so it is watched from before the call and tested
    // before the members are read.
    const QPointer<QWidget> view(GetView());
    const OSStatus reported = BViewController::Hit(event, part);
    if (reported == 0 || view.isNull() || part == 0 || mMenu != nullptr)
        return reported;
    const uint32_t command = view->property("commandID").value<uint32_t>();
    if (command == 0)
        return reported;
    // A command the window leaves alone goes on to the application; one its status
    // disables goes nowhere, as its menu item would not.
    return BCarbonEvent::SendCommandUnlessDisabled(command, vexil::GetWindowEventTarget(view->window()));
}

ControlPartCode BToolbarItemView::HitTest(HIPoint point)
{
    const ControlPartCode part = vexil::PartInBounds(point, GetBounds());
    if (mTracking)
        ReportInside(part == 1);
    return part;
}

// Sends changes only. Moving in, about inside, out and in again gives true, false, true.
void BToolbarItemView::ReportInside(bool inside)
{
    if (!mReportTracking || inside == mLastReportedInside)
        return;
    // Stored before sending, so a call made while the report is being handled does not repeat it.
    mLastReportedInside = inside;
    BCarbonEvent report(kEventClassCRVN, kEventToolbarItemTracking);
    report.SetBoolParam(kEventParamDirectObject, inside);
    report.SendToApplication();
}

OSStatus BToolbarItemView::Track(BCarbonEvent, HIPoint point, ControlPartCode* part)
{
    QWidget* view = GetView();
    if (view == nullptr)
        return vexil::kEventNotHandledErr;
    // Both branches below run events while they wait, and those may delete the view or unbind this
    // controller. Afterwards no member may be touched until the guard has been checked.
    const QPointer<QWidget> guard(view);
    if (mMenu != nullptr) {
        mMenuShowing = true;
        SetNeedsDisplay();
        const QPoint global = view->mapToGlobal(QPoint(0, 0));
        // Held so that a menu replaced while it shows stays alive until it closes.
        const std::shared_ptr<vexil::MenuModel> menu = mMenu;
        // The point is vertical first: an item at global (100, 50) and 48 high opens its menu at y
        // 102, x 99.
        vexil::PopUpMenuModel(menu,
                              Point{vexil::TruncToInt16(float(global.y() + view->height() + 4)),
                                    vexil::TruncToInt16(float(global.x() - 1))},
                              view->window());
        // The chosen command may have closed the window and ended this controller.
        if (guard.isNull() || GetFromView(guard) != this)
            return 0;
        mMenuShowing = false;
        SetNeedsDisplay();
        return 0;
    }

    // Must be set before the loop starts, since HitTest reports only while it is true.
    mTracking = true;
    // Cleared so that the press itself, taken as inside, always counts as a change and is
    // reported.
    mLastReportedInside = false;
    ReportInside(true);
    Tracking tracking(*this);
    const bool completed = tracking.Track(view, point, false, false);
    if (guard.isNull() || GetFromView(guard) != this)
        return 0;
    // Tested while mTracking is still set, so a release outside is also reported as leaving.
    // Tracking that did not complete gives part 0.
    const ControlPartCode released = completed ? HitTest(tracking.GetCurrentPoint()) : ControlPartCode(0);
    if (part != nullptr)
        *part = released;
    // Closes the sequence: a release inside still sends a final false, while a release outside has
    // already sent it and sends nothing more.
    ReportInside(false);
    mTracking = false;
    return 0;
}
