/*
 * Builds a segmented control from a plain QWidget whose direct QToolButton children are the
 * segments. They are looked up anew on each call, so the order of the children is the numbering.
 * Explicit width, behaviour and command are kept as Qt properties on each button, and LayOut
 * places the buttons side by side. A click ends in SegmentClicked, which reports a changed value
 * and then processes the segment's command. Once InstallTrackHandler has run, a SegmentTracking
 * event filter offers each press to the window before the button sees it.
 */
#include "ui/BSegmentedControl.h"

#include "ui/BCarbonEvent.h"
#include "ui/EventCodes.h"
#include "ui/QtEventTarget.h"
#include "ui/QtStrings.h"
#include "ui/UnattachedControl.h"
#include "ui/WindowEventBridge.h"

#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>

namespace {

using vexil::kKindProperty;
using vexil::kCommandProperty;
constexpr char kWidthProperty[] = "vexil.contentWidth";
constexpr char kBehaviourProperty[] = "vexil.segmentBehavior";
constexpr char kSegmentTrackerName[] = "vexil.SegmentTracking";
constexpr float kSegmentPadding = 8;
constexpr float kControlHeight = 24;
constexpr uint32_t kViewTrack = FourCharCode("BVTr");

QList<QToolButton*> Segments(const QWidget* control)
{
    return control != nullptr ? control->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)
                              : QList<QToolButton*>();
}

// Segments count from 1 and the list from 0: with three segments, 3 gives the last button, while 0
// and 4 give nullptr. The public setters then do nothing and the getters answer 0 or false.
QToolButton* Segment(const QWidget* control, uint32_t segment)
{
    const auto segments = Segments(control);
    return segment >= 1 && segment <= uint32_t(segments.size()) ? segments[qsizetype(segment) - 1] : nullptr;
}

// Qt's auto-exclusion works among checkable buttons of the same parent, so radio and sticky
// segments switch each other off. Toggles are checkable but independent, and momentary segments
// never stay on.
void ApplyBehaviour(QToolButton* button, uint32_t behaviour)
{
    button->setProperty(kBehaviourProperty, behaviour);
    button->setCheckable(behaviour != kHISegmentBehaviorMomentary);
    button->setAutoExclusive(behaviour == kHISegmentBehaviorRadio || behaviour == kHISegmentBehaviorSticky);
}

void LayOut(QWidget* control)
{
    int x = 0;
    for (QToolButton* button : Segments(control)) {
        const float content = button->property(kWidthProperty).toFloat();
        // An explicit content width of 40 makes the button 48 wide. A width that was never set
        // reads as 0, and the button then takes the size its own icon and text ask for.
        const int width = content > 0 ? int(content + kSegmentPadding) : button->sizeHint().width();
        button->setGeometry(x, 0, width, control->height());
        x += width;
    }
}

// A click on a segment: the selected segment is the control's watched value, and a
// segment with a command processes it.
void SegmentClicked(QWidget* control, QToolButton* button)
{
    try {
        vexil::UnattachedControl wrapper(control);
        const int32_t value = wrapper.GetValue();
        if (value != wrapper.GetPreviousValue()) {
            // The value is remembered before it is reported, so a click that leaves the selection
            // as it was finds no difference here and reports nothing. The command below does not
            // depend on this and runs on such a click too.
            wrapper.SetPreviousValue(value);
            BControl::SendHitAndEdited(control);
        }
        // A segment's command goes nowhere when its status says disabled, as its menu
        // item would not.
        if (const uint32_t command = button->property(kCommandProperty).value<uint32_t>();
            command != 0 && BCarbonEvent::AskCommandState(OSType(command), vexil::GetWindowEventTarget(control->window())) !=
                                BCarbonEvent::CommandState::kDisabled)
            BCarbonEvent::ProcessCommand(OSType(command));
    } catch (...) {
        // A handler never lets an exception into the toolkit.
    }
}

// Lives as a child of the control; offers each press on a segment to the owner window.
class SegmentTracking : public QObject
{
public:
    explicit SegmentTracking(QWidget* control) : QObject(control), mControl(control)
    {
        // TrackingOf finds the filter by this name, which is how a second installation is noticed
        // and how segments added later get the same filter.
        setObjectName(QLatin1String(kSegmentTrackerName));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        const auto segments = Segments(mControl);
        // The cast pointer is only compared with the list. An object that is not a segment gives
        // -1, and its press goes on untouched.
        const qsizetype index = segments.indexOf(static_cast<QToolButton*>(watched));
        if (index < 0)
            return false;
        try {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The press is reported relative to the button: x = 5 in a segment starting at 48
            // becomes 53 in the control.
            const QPointF point = static_cast<QWidget*>(watched)->mapTo(mControl, mouse->position());
            // The window receives the address of this local, so it has to live until SendToTarget
            // returns. What a handler writes into it is not read back.
            ControlPartCode part = ControlPartCode(index + 1);
            BCarbonEvent track(kEventClassCRVN, kViewTrack);
            track.SetControlRefParam(kEventParamDirectObject, mControl);
            track.SetHIPointParam(FourCharCode("mloc"), HIPoint{float(point.x()), float(point.y())});
            track.SetUInt32Param(FourCharCode("kmod"), vexil::ToModifiers(mouse->modifiers()));
            track.SetPtrParam(FourCharCode("cprt"), &part);
            // Answering true makes Qt drop the press, so the button neither goes down nor emits a
            // click. Any answer but 0 lets the button handle it as usual.
            return track.SendToTarget(vexil::GetWindowEventTarget(mControl->window())) == 0;
        } catch (...) {
            // A failed send counts as a press the window did not take.
            return false;
        }
    }

private:
    QWidget* mControl;
};

SegmentTracking* TrackingOf(const QWidget* control)
{
    return control->findChild<SegmentTracking*>(QLatin1String(kSegmentTrackerName), Qt::FindDirectChildrenOnly);
}

} // namespace

void BSegmentedControl::Create(uint32_t count, WindowRef window, float contentWidth, float x, float y, bool show,
                               uint32_t behaviour)
{
    auto* control = new QWidget(window);
    control->setProperty(kKindProperty, QVariant::fromValue<uint32_t>(kControlKindSegmentedControl));
    control->setGeometry(int(x), int(y), 0, int(kControlHeight));
    control->hide();
    // Set directly, ahead of Attach, because the segment calls below already work on mControl.
    mControl = control;
    // The segments have to exist before the next two steps, which reach only the segments present
    // at that moment.
    if (count != 0)
        SetSegmentCount(count);
    // A behaviour of 0 leaves new segments as radio buttons. The momentary behaviour also has the
    // code 0, so it has to be set after Create.
    if (behaviour != 0)
        SetAllBehaviors(behaviour);
    if (contentWidth > 0)
        SetAllContentWidths(contentWidth);
    SizeToFit();
    Attach(control);
    if (show)
        Show();
}

void BSegmentedControl::InstallTrackHandler()
{
    if (mControl == nullptr || TrackingOf(mControl) != nullptr)
        return;
    // The control is its parent, so Qt deletes the filter together with the control.
    auto* tracking = new SegmentTracking(mControl);
    for (QToolButton* button : Segments(mControl))
        button->installEventFilter(tracking);
}

uint32_t BSegmentedControl::GetSegmentCount() const
{
    return uint32_t(Segments(mControl).size());
}

int32_t BSegmentedControl::GetSegmentValue(uint32_t segment) const
{
    const QToolButton* button = Segment(mControl, segment);
    return button != nullptr && button->isChecked() ? 1 : 0;
}

float BSegmentedControl::GetSegmentContentWidth(uint32_t segment) const
{
    const QToolButton* button = Segment(mControl, segment);
    return button != nullptr ? button->property(kWidthProperty).toFloat() : 0;
}

bool BSegmentedControl::IsSegmentEnabled(uint32_t segment) const
{
    const QToolButton* button = Segment(mControl, segment);
    return button != nullptr && button->isEnabled();
}

void BSegmentedControl::SetSegmentCount(uint32_t count)
{
    if (mControl == nullptr)
        return;
    auto segments = Segments(mControl);
    // Removal runs from the end, so the remaining segments keep their numbers and settings.
    for (qsizetype i = segments.size(); i > qsizetype(count); --i)
        delete segments[i - 1];
    SegmentTracking* tracking = TrackingOf(mControl);
    QWidget* control = mControl;
    for (qsizetype i = segments.size(); i < qsizetype(count); ++i) {
        auto* button = new QToolButton(control);
        ApplyBehaviour(button, kHISegmentBehaviorRadio);
        if (tracking != nullptr)
            button->installEventFilter(tracking);
        // The handler captures the widgets and not this wrapper, which may be gone by the time of
        // a click. With the button as context, the connection ends when the button is deleted.
        QObject::connect(button, &QAbstractButton::clicked, button, [control, button] { SegmentClicked(control, button); });
        button->show();
    }
    LayOut(mControl);
}

void BSegmentedControl::SetSegmentBehavior(uint32_t segment, uint32_t behaviour)
{
    if (QToolButton* button = Segment(mControl, segment))
        ApplyBehaviour(button, behaviour);
}

void BSegmentedControl::SetAllBehaviors(uint32_t behaviour)
{
    for (uint32_t segment = 1; segment <= GetSegmentCount(); ++segment)
        SetSegmentBehavior(segment, behaviour);
}

void BSegmentedControl::SetSegmentValue(uint32_t segment, int32_t value)
{
    QToolButton* button = Segment(mControl, segment);
    if (button == nullptr)
        return;
    // An exclusive button refuses to be unchecked on its own.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(value != 0);
    // The setting is put back so that later clicks exclude the other segments again.
    button->setAutoExclusive(exclusive);
}

void BSegmentedControl::SetSegmentEnabled(uint32_t segment, bool enabled)
{
    if (QToolButton* button = Segment(mControl, segment))
        button->setEnabled(enabled);
}

void BSegmentedControl::SetSegmentCommand(uint32_t segment, uint32_t command)
{
    // SegmentClicked reads this property on each click; a command of 0 processes nothing.
    if (QToolButton* button = Segment(mControl, segment))
        button->setProperty(kCommandProperty, QVariant::fromValue<uint32_t>(command));
}

void BSegmentedControl::SetSegmentContentWidth(uint32_t segment, float width)
{
    if (QToolButton* button = Segment(mControl, segment)) {
        button->setProperty(kWidthProperty, width);
        // A new width shifts all segments after this one. The control's own width stays as it is
        // until SizeToFit.
        LayOut(mControl);
    }
}

void BSegmentedControl::SetAllContentWidths(float width)
{
    for (uint32_t segment = 1; segment <= GetSegmentCount(); ++segment)
        SetSegmentContentWidth(segment, width);
}

void BSegmentedControl::SetSegmentAutoWidth(uint32_t segment)
{
    // LayOut takes a content width of 0 as the sign to use the button's size hint.
    SetSegmentContentWidth(segment, 0);
}

void BSegmentedControl::SetSegmentIconRef(uint32_t segment, const IconRef& icon)
{
    // A null icon clears the one shown before.
    if (QToolButton* button = Segment(mControl, segment))
        button->setIcon(icon != nullptr ? *icon : QIcon());
}

void BSegmentedControl::SetSegmentLabel(uint32_t segment, const BCFString& label)
{
    if (QToolButton* button = Segment(mControl, segment))
        button->setText(vexil::ToQString(label));
}

void BSegmentedControl::SetSegmentImage(uint32_t segment, const QImage& image)
{
    if (QToolButton* button = Segment(mControl, segment))
        button->setIcon(QIcon(QPixmap::fromImage(image)));
}

void BSegmentedControl::SizeToFit()
{
    float width = 0;
    // Content widths of 40 and 60 give 48 + 68 = 116.
    for (uint32_t segment = 1; segment <= GetSegmentCount(); ++segment)
        width += GetSegmentContentWidth(segment) + kSegmentPadding;
    SetFrameWidth(width);
    if (mControl != nullptr)
        LayOut(mControl);
}
