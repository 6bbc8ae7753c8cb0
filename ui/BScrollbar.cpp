/*
 * Builds a Qt scroll bar and turns each user action on it into a value step followed by one
 * command. Create stores the command as a property of the control; every triggered action is
 * mapped to a part code and handed to ScrollAction, which works from the bare control and reads
 * the command back from that property. The wrapper that made the bar is therefore not needed once
 * the bar is running.
 */
#include "ui/BScrollbar.h"

#include "ui/BAutoLayout.h"
#include "ui/BCarbonEvent.h"

#include <QScrollBar>

#include <algorithm>

namespace {

constexpr OSType kCommandTag = FourCharCode("Cmmd");

ControlPartCode PartOfAction(int action)
{
    // Actions without a case here, such as SliderMove or SliderToMinimum, count as the thumb: the
    // position Qt proposes is taken over instead of being stepped.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return kControlUpButtonPart;
    case QAbstractSlider::SliderSingleStepAdd: return kControlDownButtonPart;
    case QAbstractSlider::SliderPageStepSub: return kControlPageUpPart;
    case QAbstractSlider::SliderPageStepAdd: return kControlPageDownPart;
    default: return kControlIndicatorPart;
    }
}

} // namespace

void BScrollbar::Create(WindowRef window, const Rect& bounds, int32_t id, uint32_t command)
{
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    // Square bounds give a vertical bar, since only a width greater than the height counts as
    // horizontal.
    auto* bar = new QScrollBar(width > height ? Qt::Horizontal : Qt::Vertical, window);
    bar->setRange(0, 0);
    bar->setValue(0);
    bar->setPageStep(0);
    bar->setSingleStep(1);
    bar->setTracking(true);
    bar->setGeometry(bounds.left, bounds.top, width, height);
    vexil::SetControlId(bar, id);
    Attach(bar);
    SetLongProperty(kCommandTag, int32_t(command));
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar](int action) {
        const ControlPartCode part = PartOfAction(action);
        // The thumb moves the value live, before the window hears the command.
        if (part == kControlIndicatorPart)
            bar->setValue(bar->sliderPosition());
        ScrollAction(bar, part);
        // Qt applies the slider position after this signal: make it the value set here.
        bar->setSliderPosition(bar->value());
    });
    bar->show();
}

int32_t BScrollbar::GetViewSize() const
{
    const auto* bar = qobject_cast<const QAbstractSlider*>(mControl);
    return bar != nullptr ? bar->pageStep() : 0;
}

void BScrollbar::SetViewSize(int32_t viewSize)
{
    if (auto* bar = qobject_cast<QAbstractSlider*>(mControl))
        bar->setPageStep(viewSize);
}

void BScrollbar::ScrollAction(ControlRef control, ControlPartCode part)
{
    BScrollbar bar;
    bar.mControl = control;
    if (control == nullptr)
        return;
    // A page step keeps one unit of the old view in sight: view size 10 steps by 9, while 0, 1 or
    // 2 steps by 1.
    const int32_t page = bar.GetViewSize() >= 2 ? bar.GetViewSize() - 1 : 1;
    int64_t delta = 0;
    switch (part) {
    case kControlUpButtonPart: delta = -1; break;
    case kControlDownButtonPart: delta = 1; break;
    case kControlPageUpPart: delta = -page; break;
    case kControlPageDownPart: delta = page; break;
    default: break;
    }
    // The test relies on the four stepping parts having consecutive codes, 20 to 23. The thumb
    // (129) falls outside, as its value was already set by the handler in Create.
    if (part >= kControlUpButtonPart && part <= kControlPageDownPart) {
        const int32_t value = bar.GetValue();
        // 64-bit, so that a step past either end of the int32 range clamps instead of wrapping.
        const int64_t stepped = std::max<int64_t>(std::min<int64_t>(value + delta, bar.GetMaximum()), bar.GetMinimum());
        // At an end of the range nothing is set, yet the command below still runs.
        if (stepped != value)
            bar.SetValue(int32_t(stepped), true);
    }
    BCarbonEvent::ProcessCommand(OSType(bar.GetLongProperty(kCommandTag)));
}
