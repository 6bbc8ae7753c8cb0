#pragma once
// One item of a window's toolbar: a 32 x 32 icon over a one- or two-line label (lines
// split at a carriage return), with an optional pop-up menu. Items are placed next to
// the toolbar header's left or right edge or next to another item; an item placed from
// the right keeps its distance to the right edge as the window widens. Without a menu
// a click is tracked and, released inside, hits part 1 (the item's command). Main
// thread only.

#include "foundation/BCFString.h"
#include "foundation/MenuModel.h"
#include "ui/BIconRegistry.h"
#include "ui/BTextLayout.h"
#include "ui/BViewController.h"

#include <memory>

// The 'CRVN' kind sent to the application as a reporting item is entered or left
// while tracked; '----' holds the Boolean inside state.
constexpr uint32_t kEventToolbarItemTracking = FourCharCode("TITC");

class BToolbarItemView : public BViewController
{
public:
    // No icon, empty label, no menu, flags and offsets clear; repaints on activation changes.
    BToolbarItemView();

    OSType GetViewKind() const override { return FourCharCode("BTBH"); }

    // Sets the item up and places it (see vexil::ToolbarItemFrame): anchor nullptr (or
    // the header's view) places it from the header's edge, any other view from that
    // view's edge; horizontalOffset is added to x. A command id of 0 leaves the view's
    // command alone. height > 0: that height; 0: the header's height below top; < 0:
    // the natural height of the label. smallFont: the mini system font, else the
    // toolbar font.
    void SetUp(IconRef icon, const BCFString& label, OSType commandId, const BViewController& header,
               HIViewRef anchor, int16_t horizontalOffset, bool leftAnchored, int16_t iconTopOffset,
               int16_t iconHorizontalOffset, int16_t labelGap, int16_t spare, int16_t sideMargin, int16_t top,
               int16_t height, bool smallFont);
    // SetUp next to anchorItem, 1 pixel away (15 with wideGap), on its right when
    // leftAnchored, else on its left.
    void SetUpNextTo(bool leftAnchored, IconRef icon, const BCFString& label, OSType commandId,
                     const BViewController& header, const BViewController& anchorItem, bool wideGap,
                     int16_t iconTopOffset, int16_t iconHorizontalOffset, int16_t labelGap, int16_t spare,
                     int16_t sideMargin, int16_t top, int16_t height, bool smallFont);

    // Replaces the pop-up menu (nullptr: none).
    void SetMenu(std::shared_ptr<vexil::MenuModel> menu);
    const std::shared_ptr<vexil::MenuModel>& GetMenu() const { return mMenu; }
    void SetSelected(bool selected, bool redraw);
    bool IsSelected() const { return mSelected; }
    // When set, entering and leaving the item while a click is tracked are reported
    // (kEventToolbarItemTracking).
    void SetReportTracking(bool report) { mReportTracking = report; }
    // Lets Tab stop on the item (see vexil::TakeKeysWithTab): Space, Return and Enter
    // send its command as a click does; an item with a menu leaves them. Once per item.
    void SetTakesKeys();
    bool IsMenuShowing() const { return mMenuShowing; }
    const BCFString& GetLabel() const { return mLabel; }
    const IconRef& GetIcon() const { return mIcon; }
    int16_t GetFontID() const { return mFontId; }
    int16_t GetSpare() const { return mSpare; }

    // The selected background, the icon and the label lines, 11 apart.
    void DrawContent(CGContextRef context) override;
    // 1 inside the bounds, else 0; reports the inside state while tracking.
    ControlPartCode HitTest(HIPoint point) override;
    // With a menu: pops it up under the item and answers 0 with the part unchanged.
    // Without: tracks until the button goes up; part = 1 when released inside, else 0;
    // answers 0.
    OSStatus Track(BCarbonEvent event, HIPoint point, ControlPartCode* part) override;
    // The hit is reported first; an item with a command that nobody took the report
    // of sends its command to its window, as a toolbar button does, unless the
    // command's status says disabled.
    OSStatus Hit(BCarbonEvent event, ControlPartCode part) override;

private:
    class Tracking;

    void ReportInside(bool inside);
    void DrawLabelLine(CGContextRef context, const BCFString& line, float y, bool pressed);

    IconRef mIcon;
    BCFString mLabel;
    std::shared_ptr<vexil::MenuModel> mMenu;
    bool mSelected = false;
    int16_t mIconTopOffset = 0;
    int16_t mIconHorizontalOffset = 0;
    int16_t mLabelGap = 0;
    int16_t mSpare = 0;
    bool mMenuShowing = false;
    bool mTracking = false;
    bool mReportTracking = false;
    bool mLastReportedInside = false;
    int16_t mFontId = kThemeToolbarFont;
    ATSUStyle mStyle;
};
