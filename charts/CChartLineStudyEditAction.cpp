/*
 * Replaces a line study's state with another complete copy and can put the old one back. DoAction
 * finds the study by id, takes the before copy and the name on the first run, and Apply then
 * writes either copy into the live study and tells the view. Do, redo and undo share Apply, so
 * they differ just in which copy they pass.
 */
#include "charts/CChartLineStudyEditAction.h"

#include "charts/CChartFile.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"

CChartLineStudyEditAction::CChartLineStudyEditAction(ChartActionHost* view)
    : CChartActionBase(FourCharCode("LSEd"), view), mBefore(nullptr), mAfter(nullptr)
{
}

CChartLineStudyEditAction::CChartLineStudyEditAction(ChartActionHost* view, const CLineStudy& after,
                                                     int32_t studyId, int32_t editKind, bool keepAnchors)
    : CChartActionBase(FourCharCode("LSEd"), view), mBefore(nullptr), mAfter(after), mStudyId(studyId),
      mEditKind(editKind), mKeepAnchors(keepAnchors ? 1 : 0)
{
}

void CChartLineStudyEditAction::StreamInData(BStream& stream)
{
    // The stream carries no field tags, so this order has to match StreamOutData. The name is
    // stored too, because DoAction composes it on the first run only.
    mBefore.StreamIn(stream, true);
    mAfter.StreamIn(stream, true);
    mStudyId = stream.ReadLong();
    mEditKind = stream.ReadLong();
    stream.ReadBytes(&mKeepAnchors, 1);
    ReadName(stream, mName);
}

void CChartLineStudyEditAction::StreamOutData(BStream& stream) const
{
    mBefore.StreamOut(stream);
    mAfter.StreamOut(stream);
    stream.WriteLong(mStudyId);
    stream.WriteLong(mEditKind);
    stream.WriteBytes(&mKeepAnchors, 1);
    WriteName(stream, mName);
}

void CChartLineStudyEditAction::DoAction()
{
    const std::shared_ptr<CLineStudy> study = Chart().FindLineStudy(mStudyId);
    FailUnless(study != nullptr);
    if (IsFirstTime()) {
        // Has to be taken before Apply overwrites the study; this copy is what the undo writes
        // back.
        mBefore = *study;
        const char* name = mEditKind == kMove ? "Move xx" : mEditKind == kAdjust ? "Adjust xx" : "xx Edit";
        mName = ComposeName(name, study->GetName(false));
        // Compared after the capture and before Apply, so an edit without effect stops while the
        // study is still untouched.
        FailUnless(!mBefore.IsEqual(mAfter));
    }
    Apply(mAfter);
}

void CChartLineStudyEditAction::UndoAction()
{
    Apply(mBefore);
}

// Takes the state by non-const reference because the view's current event target and the study's
// id are stamped into the stored copy before it is assigned. The study object itself stays in the
// chart and just its contents change, so the id keeps finding it for the next undo or redo.
void CChartLineStudyEditAction::Apply(CLineStudy& state)
{
    ChartActionHost& view = View();
    const std::shared_ptr<CLineStudy> study = view.GetChart().FindLineStudy(mStudyId);
    FailUnless(study != nullptr);
    state.eventTarget = view.GetItemTarget();
    state.id = mStudyId;
    study->AssignFrom(state, mKeepAnchors != 0);
    study->SetSeriesAndBroadcast(view.MakeSeriesRange());
    view.ReannounceSelectionIf(kSelectLineStudy, mStudyId);
}
