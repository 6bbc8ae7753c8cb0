#pragma once
// A window holding one list control set up on three text columns 'COLA' to 'COLC'
// (100 pixels each), with a recorder of the 'CRVN' events the list sends and
// configurable answers to them.

#include "foundation/AlertSeam.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BBrowser.h"
#include "ui/BrowserView.h"
#include "ui/QtEventTarget.h"

#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

namespace vexil::test {

constexpr DataBrowserPropertyID kColA = FourCharCode("COLA");
constexpr DataBrowserPropertyID kColB = FourCharCode("COLB");
constexpr DataBrowserPropertyID kColC = FourCharCode("COLC");
// A fourth column, for the tests that add one.
constexpr DataBrowserPropertyID kColD = FourCharCode("COLD");
constexpr uint32_t kNotification = FourCharCode("BrNt");

struct BrowserReport
{
    uint32_t kind;
    DataBrowserItemID item;
    BCFString text;   // 'BrSt': the edited text; 'BrRO': the list's GetEditText
};

class BrowserRecorder : public EventHandler
{
public:
    OSStatus HandleEvent(Event& event) override
    {
        // Only the list's own kinds ('Br..'); focus changes and edits of other controls pass.
        if (event.GetClass() != kEventClassVexil || (event.GetKind() >> 16) != ((uint32_t('B') << 8) | 'r'))
            return kEventNotHandledErr;
        BrowserReport report{event.GetKind(), event.GetUInt32(FourCharCode("BrIt")).value_or(0), BCFString()};
        void* result = event.GetPointer(FourCharCode("BrBo"));
        switch (report.kind) {
        case FourCharCode("BrAI"):
            *static_cast<bool*>(result) = addToDrag;
            break;
        case FourCharCode("BrAc"):
            *static_cast<bool*>(result) = acceptDrop;
            break;
        case FourCharCode("BrSt"):
            report.text = static_cast<DataBrowserItemData*>(event.GetPointer(FourCharCode("BrDR")))->text;
            break;
        case FourCharCode("BrRO"):
            report.text = list->GetEditText();
            if (vetoTab)
                list->SetBoolProperty(FourCharCode("IgTE"), true);
            break;
        default:
            break;
        }
        reports.push_back(report);
        return kEventNotHandledErr;
    }

    // The kinds recorded, in order.
    std::vector<uint32_t> Kinds() const
    {
        std::vector<uint32_t> kinds;
        for (const BrowserReport& r : reports)
            kinds.push_back(r.kind);
        return kinds;
    }
    bool Saw(uint32_t kind) const
    {
        for (const BrowserReport& r : reports)
            if (r.kind == kind)
                return true;
        return false;
    }

    BBrowser* list = nullptr;
    bool addToDrag = true;
    bool acceptDrop = true;
    bool vetoTab = false;
    std::vector<BrowserReport> reports;
};

class BrowserFixture : public WithApplication, public TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        SetAlertSeam(&alerts);
        window.resize(360, 240);
        view = new BrowserView(&window);
        view->setGeometry(0, 0, 360, 240);
        list = BBrowser(view);
        for (DataBrowserPropertyID id : {kColA, kColB, kColC}) {
            DataBrowserListViewColumnDesc desc;
            desc.propertyDesc.propertyID = id;
            desc.headerBtnDesc.minimumWidth = 100;
            desc.headerBtnDesc.maximumWidth = 100;
            list.AddColumn(desc, 99);
            list.SetNamedColumnWidth(id, 100);
        }
        list.SetUpUnfiltered(kTextUnlimitedLength, true, kClickActivationHandle);
        recorder.list = &list;
        GetWindowEventTarget(&window)->InstallHandler(&recorder);
    }
    void TearDown() override
    {
        GetWindowEventTarget(&window)->RemoveHandler(&recorder);
        SetAlertSeam(nullptr);
        TestEnvironment::TearDown();
    }

    // Items 1 ... n.
    void Fill(int32_t n)
    {
        std::vector<DataBrowserItemID> ids;
        for (int32_t i = 1; i <= n; ++i)
            ids.push_back(DataBrowserItemID(i));
        list.AddItems(n, ids.data());
    }

    void Show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        recorder.reports.clear();
    }

    // The centre of the item's cell in the column, in the rows area's coordinates.
    QPoint CellCentre(DataBrowserItemID item, DataBrowserPropertyID column)
    {
        Rect r{};
        list.GetItemPartBounds(item, column, r);
        return view->viewport()->mapFrom(view, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    RecordingAlertSeam alerts;
    QWidget window;
    BrowserView* view = nullptr;
    BBrowser list;
    BrowserRecorder recorder;
};

} // namespace vexil::test
