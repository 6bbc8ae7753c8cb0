#pragma once
// A recording inspector over a chart that gains one indicator plot of a given kind,
// selected and shown, with helpers to work the pane's controls as the user does.

#include "charts/CChartYAxisRec.h"
#include "indicators/engine/CIndicator.h"
#include "tests/inspector/ui/RecordingInspector.h"
#include "ui/BColorButton.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace vexil::test {

class PlotPaneFixture : public RecordingInspectorFixture
{
protected:
    static constexpr BRGBAColorRec kWhite{1.0f, 1.0f, 1.0f, 1.0f};

    // Adds a default plot of the kind to the chart (made on first use), lets setup
    // change its specification and selects it in the shown and active inspector.
    void SelectPlot(int32_t typeCode, const std::function<void(CIndicatorSpec&)>& setup = nullptr)
    {
        if (mChart == nullptr)
            mChart = &MakeChart();
        CIndicatorIdentityRec identity;
        identity.typeCode = typeCode;
        mChart->GetChart().InsertIndicator(CreateDefaultIndicator(identity, mChart->GetEventTarget(), true), -1, -1,
                                           -1);
        mChart->RebuildViews(-1, -1);
        mSpec = mChart->GetChart().panes.items.back()->axes.items[0]->indicators.items[0]->GetSpec();
        if (setup)
            setup(*mSpec);
        Reselect();
        Inspector().ShowWindow();
        Inspector().GetWindowRef()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Inspector().GetWindowRef()));
    }
    // The chart reporting the selected plot again, as after an edit. A chart that
    // applies edits gives the plot a new specification.
    void Reselect()
    {
        mSpec = mChart->GetChart().FindIndicator(mSpec->id)->GetSpec();
        Inspector().SetSelection(mChart->GetView(), kChartItemIndicator, uint32_t(mSpec->id), false, &kWhite,
                                 mSpec.get(), true);
    }

    QString Text(int32_t id) { return qobject_cast<QLineEdit*>(Control(id))->text(); }
    QComboBox* Popup(int32_t id) { return qobject_cast<QComboBox*>(Control(id)); }
    // The selected item of a pop-up, counted from 1 as the menu counts.
    int32_t ItemOf(int32_t id) { return Popup(id)->currentIndex() + 1; }
    bool Shown(int32_t id) { return Control(id)->isVisibleTo(Inspector().GetWindowRef()); }
    // Chooses item (from 1) of a pop-up as a click does.
    void Choose(int32_t id, int32_t item)
    {
        Popup(id)->setCurrentIndex(item - 1);
        HitAndEdited(Control(id));
    }
    void SetChecked(int32_t id, bool checked)
    {
        qobject_cast<QAbstractButton*>(Control(id))->setChecked(checked);
        HitAndEdited(Control(id));
    }
    void PickColor(int32_t id, RGBColor color)
    {
        BColorButton button;
        button.AttachByID(id, Inspector().GetWindowRef());
        button.SetColor(color, true);
        HitAndEdited(Control(id));
    }
    const CIndicatorSpec& Sent(size_t n) { return Changes().at(n).As<CIndicatorSpec>(); }
    const CIndicatorSpec& LastSent() { return Changes().back().As<CIndicatorSpec>(); }

    CChartView* mChart = nullptr;
    std::shared_ptr<CIndicatorSpec> mSpec;
};

} // namespace vexil::test
