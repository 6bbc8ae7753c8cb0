/*
 * Places a copy of a line study on an axis and removes it on undo. The action's own study has no
 * event target; InsertLineStudy makes the one the chart gets. DoAction settles the name and a
 * duplicate's id once, then records the index on every application, and UndoAction uses that index
 * with the study's id to find it.
 */
#include "charts/CChartAddLineStudyAction.h"

#include "charts/CChartFile.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CChartItemPrefs.h"
#include "charts/ChartActionHost.h"
#include "charts/ChartIdCounters.h"
#include "charts/LineStudyFactory.h"
#include "foundation/BStream.h"

// The blank study is there because GetStudyId and StreamOutData use mStudy without a null check.
CChartAddLineStudyAction::CChartAddLineStudyAction(ChartActionHost* view)
    : CChartActionBase(FourCharCode("LSAd"), view), mStudy(std::make_shared<CLineStudy>(nullptr))
{
}

CChartAddLineStudyAction::CChartAddLineStudyAction(ChartActionHost* view, const CLineStudy& study, int32_t pane,
                                                   int32_t axis, int32_t mode)
    : CChartActionBase(FourCharCode("LSAd"), view), mPane(pane), mAxis(axis), mMode(mode)
{
    mStudy = CreateLineStudy(study.typeCode, &study, nullptr, nullptr, true);
    // A kind the factory doesn't know is kept as a plain copy, so mStudy is never null.
    if (mStudy == nullptr)
        mStudy = std::make_shared<CLineStudy>(study);
}

void CChartAddLineStudyAction::StreamInData(BStream& stream)
{
    mStudy = std::make_shared<CLineStudy>(stream, nullptr, true);
    mPane = stream.ReadLong();
    mAxis = stream.ReadLong();
    mIndex = stream.ReadLong();
    mMode = stream.ReadLong();
    ReadName(stream, mName);
}

void CChartAddLineStudyAction::StreamOutData(BStream& stream) const
{
    mStudy->StreamOut(stream);
    stream.WriteLong(mPane);
    stream.WriteLong(mAxis);
    stream.WriteLong(mIndex);
    stream.WriteLong(mMode);
    WriteName(stream, mName);
}

void CChartAddLineStudyAction::DoAction()
{
    ChartActionHost& view = View();
    if (IsFirstTime()) {
        // Made only to check the kind and get its name; it never enters the chart.
        const std::shared_ptr<CLineStudy> kind = CreateLineStudy(mStudy->typeCode, mStudy.get(), nullptr, nullptr, true);
        FailUnless(kind != nullptr);
        const char* name = mMode == kAdd ? "Add xx" : mMode == kPaste ? "Paste xx" : "Duplicate xx";
        mName = ComposeName(name, kind->GetName(false));
        if (mMode != kAdd && mMode != kPaste)
            mStudy->id = vexil::TakeLineStudyId();
    }
    mIndex = InsertLineStudy(*mStudy, mPane, mAxis, -1);
    CIndicatorIdentityRec identity;
    identity.typeCode = mStudy->typeCode;
    view.SelectChartItem(kSelectLineStudy, mStudy->id, CChartItemPrefs::GetShowInspectorFlag(kSelectLineStudy, identity));
}

void CChartAddLineStudyAction::UndoAction()
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    // The index test comes first, so the lookup stays in range; the id then shows that the place
    // still holds this study.
    FailUnless(chart.IsValidLineStudyIndex(mPane, mAxis, mIndex) &&
               chart.panes.items[size_t(mPane)]->axes.items[size_t(mAxis)]->lineStudies.items[size_t(mIndex)]->id ==
                   mStudy->id);
    view.RemoveLineStudyViews(mPane, mAxis, mIndex);
    view.BuildPaneHeading(mPane);
    // Another item's selection is left alone.
    DeselectIf(kSelectLineStudy, mStudy->id);
}
