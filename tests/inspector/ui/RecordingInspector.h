#pragma once
// An inspector window that keeps a copy of every change it sends ('CVDC' payloads,
// copied by item kind as the chart view would) and takes its style-menu choices from
// a script instead of a pop-up. Changes still reach the chart view of the selection,
// so edits may be followed end to end. RecordingInspectorFixture makes it the
// inspector of the test before anything asks for one.

#include "charts/CChartPaneHeadRec.h"
#include "charts/CChartSpecsRec.h"
#include "charts/CChartXAxisRec.h"
#include "charts/CChartYAxisRecSpecs.h"
#include "charts/CLineStudy.h"
#include "foundation/MenuModel.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/DefaultIndicatorSettings.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "tests/inspector/ui/InspectorTestSupport.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <deque>
#include <memory>
#include <vector>

namespace vexil::test {

class RecordingInspectorWindow : public CChartInspectorWindow
{
public:
    struct Change
    {
        uint32_t kind = 0;
        uint32_t id = 0;
        bool live = false;
        bool pair = false;
        const void* data = nullptr;      // the address sent
        std::shared_ptr<void> payload;   // a copy of the item; null for kinds not copied

        // The payload as the item type of its kind (CIndicatorSpec for plots,
        // CChartXAxisRec, CChartYAxisRecSpecs, CLineStudy, CChartSpecsRec, CChartPaneHeadRec).
        template <class T>
        const T& As() const
        {
            return *static_cast<const T*>(payload.get());
        }
    };

    std::vector<Change> changes;
    // The item each next style menu answers; 0 dismisses the menu. An empty script
    // dismisses every menu.
    std::deque<uint16_t> styleChoices;
    // The checked items (from 1) of each style menu shown, in order.
    std::vector<std::vector<uint16_t>> styleMenusShown;

    OSStatus SendItemChangeEvent(void* data, bool live, bool pair) override
    {
        changes.push_back(Change{GetItemKind(), GetItemID(), live, pair, data, Copy(GetItemKind(), data, pair)});
        return CChartInspectorWindow::SendItemChangeEvent(data, live, pair);
    }

protected:
    uint16_t ChooseStyleMenuItem(const std::shared_ptr<vexil::MenuModel>& menu, QWidget*) override
    {
        std::vector<uint16_t> checked;
        for (int32_t i = 0; i < menu->GetCount(); ++i)
            if (menu->GetItem(i)->checked)
                checked.push_back(uint16_t(i + 1));
        styleMenusShown.push_back(checked);
        if (styleChoices.empty())
            return 0;
        const uint16_t chosen = styleChoices.front();
        styleChoices.pop_front();
        return chosen;
    }

private:
    template <class T>
    static std::shared_ptr<void> CopyOf(const void* data)
    {
        return std::make_shared<T>(*static_cast<const T*>(data));
    }

    static std::shared_ptr<void> Copy(uint32_t kind, const void* data, bool pair)
    {
        if (data == nullptr || pair)
            return nullptr;
        switch (kind) {
        case kChartItemBody:
            return CopyOf<CChartSpecsRec>(data);
        case kChartItemXAxis:
            return CopyOf<CChartXAxisRec>(data);
        case kChartItemYAxis:
            return CopyOf<CChartYAxisRecSpecs>(data);
        case kChartItemPaneHead:
            return CopyOf<CChartPaneHeadRec>(data);
        case kChartItemIndicator: {
            std::shared_ptr<CIndicatorSpec> spec = static_cast<const CIndicatorSpec*>(data)->Clone();
            return spec;
        }
        case kChartItemLineStudy:
            return CopyOf<CLineStudy>(data);
        default:
            return nullptr;
        }
    }
};

class RecordingInspectorFixture : public InspectorFixture
{
protected:
    RecordingInspectorFixture() : mRecorder(new RecordingInspectorWindow) {}

    RecordingInspectorWindow& Recorder() { return *mRecorder; }
    const std::vector<RecordingInspectorWindow::Change>& Changes() { return mRecorder->changes; }

    // Shows the inspector and makes it the active window, so that fields get and
    // lose the keyboard focus as the user's would.
    void ShowActive()
    {
        Inspector().ShowWindow();
        Inspector().GetWindowRef()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Inspector().GetWindowRef()));
    }
    // Gives the field the focus, replaces its text as typing would, and presses
    // Return, which makes the inspector take the focus away and so commit.
    void TypeAndReturn(int32_t id, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(Control(id));
        edit->setFocus();
        QApplication::sendPostedEvents();
        edit->selectAll();
        edit->insert(text);
        PressKey(edit, Qt::Key_Return, '\r');
    }
    // Sends a key press to the control as the user would type it.
    static void PressKey(QWidget* control, Qt::Key key, char text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(text)));
        QApplication::sendEvent(control, &press);
        QApplication::sendPostedEvents();
    }
    // Clicks the control as the window sees clicks (a field being edited commits first).
    void Click(int32_t id)
    {
        Inspector().DoControlClick(BCarbonEvent(nullptr), Control(id));
        QApplication::sendPostedEvents();
    }

    RecordingInspectorWindow* mRecorder;   // owned by the window framework
};

} // namespace vexil::test
