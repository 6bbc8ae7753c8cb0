#include "ui/BSlider.h"

#include "ui/BCarbonEvent.h"
#include "ui/QtEventTarget.h"
#include "ui/UnattachedControl.h"

#include <QAbstractSlider>
#include <QEvent>

namespace {

constexpr OSType kTargetTag = FourCharCode("EvTg");
constexpr OSType kStartValueTag = FourCharCode("CVTg");
constexpr uint32_t kLiveUpdate = FourCharCode("LivU");
constexpr char kSliderTrackerName[] = "vexil.SliderLiveTracking";

// Lives as a child of its slider: remembers the value at each press and sends 'LivU'
// while the thumb is dragged.
class LiveTracking : public QObject
{
public:
    explicit LiveTracking(QAbstractSlider* slider) : QObject(slider), mSlider(slider)
    {
        setObjectName(QLatin1String(kSliderTrackerName));
        slider->installEventFilter(this);
        // valueChanged comes after the value is applied, so the window reads the new one.
        connect(slider, &QAbstractSlider::valueChanged, this, [this] {
            if (mSlider->isSliderDown())
                SendLiveUpdate();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == mSlider && event->type() == QEvent::MouseButtonPress)
            vexil::UnattachedControl(mSlider).SetLongProperty(kStartValueTag, mSlider->value());
        return false;
    }

private:
    void SendLiveUpdate()
    {
        try {
            EventTargetRef target = nullptr;
            vexil::UnattachedControl(mSlider).GetProperty(kTargetTag, sizeof(target), &target, nullptr);
            if (target == nullptr)
                target = vexil::GetWindowEventTarget(mSlider->window());
            if (target == nullptr)
                return;
            BCarbonEvent event(kEventClassCRVN, kLiveUpdate);
            event.SetControlRefParam(kEventParamDirectObject, mSlider);
            event.SendToTarget(target);
        } catch (...) {
            // Tracking goes on whatever the window did with the update.
        }
    }

    QAbstractSlider* mSlider;
};

} // namespace

void BSlider::SetUpLiveTracking(EventTargetRef target)
{
    auto* slider = qobject_cast<QAbstractSlider*>(mControl);
    if (slider == nullptr)
        return;
    SetProperty(kTargetTag, sizeof(target), &target);
    if (slider->findChild<LiveTracking*>(QLatin1String(kSliderTrackerName), Qt::FindDirectChildrenOnly) == nullptr)
        new LiveTracking(slider);
}

int32_t BSlider::GetValueAtTrackingStart() const
{
    return GetLongProperty(kStartValueTag);
}
