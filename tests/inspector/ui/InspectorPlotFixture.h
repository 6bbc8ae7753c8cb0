#pragma once
// An inspector showing one plot of a chart, selected by its specification alone (the
// chart view applies an edit by the item's id), with every sent specification kept.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "tests/inspector/ui/InspectorTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

namespace vexil::test {

class RecordingPlotActions : public InspectorActions
{
public:
    std::vector<std::shared_ptr<CIndicatorSpec>> sent;

    std::unique_ptr<BAction> MakePlotEditAction(CChartView& view, const CIndicatorSpec& spec, int32_t id) override
    {
        sent.push_back(spec.Clone());
        return InspectorActions::MakePlotEditAction(view, spec, id);
    }
};

class InspectorPlotFixture : public InspectorFixture
{
protected:
    static constexpr BRGBAColorRec kWhite{1.0f, 1.0f, 1.0f, 1.0f};

    InspectorPlotFixture()
    {
        mActions = mRecorder;
        SetChartActionFactory(mRecorder);
    }

    // Shows spec in the active inspector as the chart's selected plot.
    void Select(const std::shared_ptr<CIndicatorSpec>& spec)
    {
        if (mChart == nullptr)
            mChart = &MakeChart();
        mSpec = spec;
        Inspector().SetSelection(mChart->GetView(), 10000, uint32_t(spec->id), false, &kWhite, spec.get(), true);
        if (!Inspector().IsShown()) {
            Inspector().ShowWindow();
            Inspector().GetWindowRef()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(Inspector().GetWindowRef()));
        }
    }
    // The chart's report of the selected plot after an edit: the copy the inspector sent.
    void Refresh()
    {
        Inspector().SetSelection(mChart->GetView(), 10000, uint32_t(mSpec->id), false, nullptr,
                                 const_cast<CIndicatorSpec*>(&Edited()), false);
    }
    const CIndicatorSpec& Edited()
    {
        return dynamic_cast<CChartInspectorPlotController&>(*Inspector().GetController()).GetSpec();
    }
    // Leaves the field holding text, as tabbing out does.
    void Leave(int32_t id, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(Control(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        QApplication::sendPostedEvents();
        edit->setText(text);
        edit->clearFocus();
        QApplication::sendPostedEvents();
    }
    QString Text(int32_t id) { return qobject_cast<QLineEdit*>(Control(id))->text(); }
    bool Shown(int32_t id) { return Control(id)->isVisibleTo(Inspector().GetWindowRef()); }
    size_t Sent() const { return mRecorder->sent.size(); }
    const CIndicatorSpec& LastSent() const { return *mRecorder->sent.back(); }

    std::shared_ptr<RecordingPlotActions> mRecorder = std::make_shared<RecordingPlotActions>();
    CChartView* mChart = nullptr;
    std::shared_ptr<CIndicatorSpec> mSpec;
};

} // namespace vexil::test
