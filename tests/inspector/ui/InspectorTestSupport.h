#pragma once
// The inspector over a real chart view (a Bars pane and an RSI pane over a generated
// walk), with a chart action factory that applies body and pane-heading edits for real
// and records every item change the view receives.

#include "charts/CChartPaneHeadRec.h"
#include "charts/CChartSpecsRec.h"
#include "charts/CChartTextItem.h"
#include "charts/ui/ChartActionFactory.h"
#include "foundation/BAction.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "tests/charts/ui/ChartViewFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BControl.h"
#include "ui/BWindow.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace vexil::test {

class InspectorActions : public ChartActionFactory
{
public:
    std::vector<std::string> codes;
    std::vector<CChartSpecsRec> bodies;
    std::vector<CChartPaneHeadRec> heads;

    class Action : public BAction
    {
    public:
        Action(std::function<void()> redo, std::function<void()> undo) : mRedo(std::move(redo)), mUndo(std::move(undo))
        {
        }
        BCFString GetName() const override { return BCFString("test"); }

    protected:
        void DoAction() override { mRedo(); }
        void UndoAction() override { mUndo(); }

    private:
        std::function<void()> mRedo;
        std::function<void()> mUndo;
    };

    std::unique_ptr<BAction> MakeBodyAction(CChartView& view, const CChartSpecsRec& specs) override
    {
        codes.push_back("Body");
        bodies.push_back(specs);
        const CChartSpecsRec before = view.GetChart().specs;
        return std::make_unique<Action>([&view, specs] { view.GetChart().specs = specs; },
                                        [&view, before] { view.GetChart().specs = before; });
    }
    std::unique_ptr<BAction> MakePaneHeadingAction(CChartView& view, const CChartPaneHeadRec& head,
                                                   int32_t pane) override
    {
        codes.push_back("PanH");
        heads.push_back(head);
        CChartPaneHeadRec& target = view.GetChart().panes.items[size_t(pane)]->heading;
        const CChartPaneHeadRec before = target;
        return std::make_unique<Action>([&target, head] { target = head; }, [&target, before] { target = before; });
    }
    // Text edits apply their size to textSize; the view applies a live one without
    // putting it on the chart's undo list.
    std::vector<std::pair<int32_t, int32_t>> textSizes;   // (before, after); before -1 when not given
    std::vector<BCFString> texts;
    int32_t textSize = 12;
    std::unique_ptr<BAction> MakeTextItemEditAction(CChartView&, const CChartTextItem* oldItem,
                                                    const CChartTextItem& newItem, int32_t) override
    {
        const int32_t before = oldItem != nullptr ? oldItem->textSize : textSize;
        const int32_t after = newItem.textSize;
        codes.push_back("TxTE");
        textSizes.emplace_back(oldItem != nullptr ? oldItem->textSize : -1, after);
        texts.push_back(newItem.text);
        return std::make_unique<Action>([this, after] { textSize = after; }, [this, before] { textSize = before; });
    }
    std::unique_ptr<BAction> MakePlotEditAction(CChartView&, const CIndicatorSpec&, int32_t) override
    {
        codes.push_back("PlEd");
        return std::make_unique<Action>([] {}, [] {});
    }
};

class InspectorFixture : public ChartViewFixture
{
protected:
    InspectorFixture()
    {
        SetChartActionFactory(mActions);
        CChartInspectorWindow::RegisterForms();
    }
    ~InspectorFixture() override
    {
        if (CChartInspectorWindow* inspector = CChartInspectorWindow::FindChartInspectorWindow())
            BWindowController::DisposeWindow(inspector->GetWindowRef());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetChartActionFactory(nullptr);
    }

    CChartView& MakeChart()
    {
        const CTickerID ticker = AddWalk();
        auto view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
        CIndicatorIdentityRec rsi;
        rsi.typeCode = FourCharCode("RSIn");
        CChartView& chart = Create(view, 600, 400);
        chart.GetChart().InsertIndicator(CreateDefaultIndicator(rsi, chart.GetEventTarget(), true), -1, -1, -1);
        chart.RebuildViews(-1, -1);
        return chart;
    }

    CChartInspectorWindow& Inspector() { return *CChartInspectorWindow::GetChartInspectorWindow(); }

    // The inspector as shown, also saved as a test artefact to be looked at.
    QImage SaveShot(const char* fileName)
    {
        return SaveWidgetPicture(Inspector().GetWindowRef(), mEnvironment.ArtefactFile(fileName));
    }

    // Selects the chart body of the chart view in the inspector.
    void SelectBody(CChartView& chart, bool mayChange = true)
    {
        Inspector().SetSelection(chart.GetView(), 1, 0, false, &chart.GetChart().specs.background,
                                 &chart.GetChart().specs, mayChange);
    }

    // The pane control of that id in the inspector; null when none.
    QWidget* Control(int32_t id) { return FindControl(Inspector().GetWindowRef(), id); }

    // Reports the control as hit and edited and lets the window handle it.
    static void HitAndEdited(QWidget* control)
    {
        BControl::SendHitAndEdited(control);
        QApplication::sendPostedEvents();
    }

    std::shared_ptr<InspectorActions> mActions = std::make_shared<InspectorActions>();
};

} // namespace vexil::test
