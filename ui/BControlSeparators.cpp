// The one-pixel separator lines a control may own, under the four ids after its own.

#include "ui/BControl.h"

#include "foundation/BException.h"
#include "ui/BAutoLayout.h"
#include "ui/BHIView.h"

#include <QFrame>

namespace {

// Offsets added to the owning control's id, so a control with id 200 has its lines at 201 to 204.
// ShowSeparators and DisposeSeparators loop from the first value to the last, so the values must
// stay consecutive.
enum SeparatorLine : int32_t { kTopLine = 1, kLeftLine = 2, kRightLine = 3, kBottomLine = 4 };

// A line with the rectangle given in window coordinates, inside the control's parent.
void MakeLine(ControlRef control, int32_t id, Rect r, bool horizontal)
{
    QWidget* parent = control->parentWidget();
    auto* line = new QFrame(parent);
    line->setFrameShape(horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    // Qt places a child relative to its parent, so a rectangle in window coordinates needs mapping
    // unless the parent is the window itself.
    const QPoint origin = parent->isWindow() ? QPoint(r.left, r.top)
                                             : parent->mapFrom(control->window(), QPoint(r.left, r.top));
    line->setGeometry(origin.x(), origin.y(), r.right - r.left, r.bottom - r.top);
    vexil::SetControlId(line, id);
    // isHidden is used rather than !isVisible, which would also hide the line whenever the window
    // is merely not shown yet.
    line->setVisible(!control->isHidden());
}

} // namespace

void BControl::CreateSeparator(bool top, bool left, bool right, bool bottom, int16_t dTop, int16_t dLeft,
                               int16_t dRight, int16_t dBottom)
{
    // A widget that is not a window has a parent, which MakeLine relies on without checking.
    if (mControl == nullptr || mControl->isWindow())
        return;
    const Rect c = GetRect();
    const int32_t id = GetID();
    struct LineSpec
    {
        bool wanted;
        int32_t offset;
        Rect rect;
        int16_t bindings[4];   // left, right, top, bottom sides
    };
    // Each d value shifts one edge of the control's rectangle. With left 10, top 20, right 110 and
    // dTop -5, the others 0, the top line spans x 10 to 110 and y 15 to 16. The right and bottom
    // lines are measured back from their edge, here x 109 to 110. The bindings let a line stretch
    // along its length while its thickness stays one pixel.
    const LineSpec lines[] = {
        {top, kTopLine,
         Rect{int16_t(c.top + dTop), int16_t(c.left + dLeft), int16_t(c.top + dTop + 1), int16_t(c.right + dRight)},
         {kLayoutBindMin, kLayoutBindMax, kLayoutBindMin, kLayoutBindMin}},
        {left, kLeftLine,
         Rect{int16_t(c.top + dTop), int16_t(c.left + dLeft), int16_t(c.bottom + dBottom),
              int16_t(c.left + dLeft + 1)},
         {kLayoutBindMin, kLayoutBindMin, kLayoutBindMin, kLayoutBindMax}},
        {right, kRightLine,
         Rect{int16_t(c.top + dTop), int16_t(c.right + dRight - 1), int16_t(c.bottom + dBottom),
              int16_t(c.right + dRight)},
         {kLayoutBindMax, kLayoutBindMax, kLayoutBindMin, kLayoutBindMax}},
        {bottom, kBottomLine,
         Rect{int16_t(c.bottom + dBottom - 1), int16_t(c.left + dLeft), int16_t(c.bottom + dBottom),
              int16_t(c.right + dRight)},
         {kLayoutBindMin, kLayoutBindMax, kLayoutBindMax, kLayoutBindMax}},
    };
    for (const LineSpec& line : lines) {
        if (!line.wanted)
            continue;
        const bool horizontal = line.offset == kTopLine || line.offset == kBottomLine;
        MakeLine(mControl, id + line.offset, line.rect, horizontal);
        // The lookup goes by id, so it has to follow MakeLine, which gives the new line that id.
        BHIView(BHIView::FindByID(mControl->window(), id + line.offset))
            .SetLayout(line.bindings[0], line.bindings[1], line.bindings[2], line.bindings[3], mControl, mControl,
                       mControl, mControl);
    }
}

void BControl::ShowSeparators(bool visible)
{
    WindowRef window = GetOwnerWindow();
    const int32_t id = GetID();
    for (int32_t line = kTopLine; line <= kBottomLine; ++line) {
        // The try sits inside the loop, so an exception for one id, such as a line this control
        // was never given, still lets the remaining ids be handled.
        try {
            BControl separator(id + line, window);
            if (separator.IsVisible() != visible)
                separator.SetVisible(visible, false);
        } catch (const BException&) {
        }
    }
}

void BControl::DisposeSeparators()
{
    WindowRef window = GetOwnerWindow();
    const int32_t id = GetID();
    for (int32_t line = kTopLine; line <= kBottomLine; ++line) {
        try {
            delete BHIView::FindByID(window, id + line).GetViewRef();
        } catch (const BException&) {
        }
    }
}
