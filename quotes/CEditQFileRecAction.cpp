/*
 * Do reads the file's current specification on the first run, removes another file that holds the
 * new ticker, and then has the quote writer apply the change, waiting after each request. The
 * removed file's settings and lines stay in the action, which makes the file again from them when
 * the change fails or is undone. Undo takes the steps in reverse from that kept state.
 */
#include "quotes/CEditQFileRecAction.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuoteWriterSteps.h"

#include <cctype>

BCFString CEditQFileRecAction::GetName() const
{
    return LocalizedString("Quotes File", "Edit Quote File Specs");
}

// A ticker respelled from "abc" to "ABC" is not another identity. DoAction relies on this:
// otherwise the file could be found under its own new ticker and be deleted as the one in the way.
bool CEditQFileRecAction::OtherIdentity(const CTickerID& a, const CTickerID& b)
{
    if (a.GetSecType() != b.GetSecType())
        return true;
    const std::string_view x = a.GetTickerView();
    const std::string_view y = b.GetTickerView();
    if (x.size() != y.size())
        return true;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(y[i])))
            return true;
    return false;
}

bool CEditQFileRecAction::SameFile(const CQFileRec& a, const CQFileRec& b)
{
    return !OtherIdentity(a.ticker, b.ticker) && a.name == b.name && a.SpecsEqual(b);
}

void CEditQFileRecAction::RecreateReplaced()
{
    vexil::RecreateQuoteFile(mReplacedSpec, mReplacedLines, Queue());
}

void CEditQFileRecAction::DoAction()
{
    const Frame frame(*mHost, false);
    bool shown = false;
    try
    {
        // A redo reuses mOld, so undo keeps returning to the specification read on the first run.
        if (IsFirstTime())
        {
            const QFileReadHandle file(mHost->GetTickerID());
            mOld = file->spec;
            if (SameFile(mNew, mOld))
                BException::Throw(vexil::kQuoteSpecUnchanged);
        }
        mHost->BeginQuoteAction();
        mReplaced = false;
        if (OtherIdentity(mNew.ticker, mOld.ticker) && CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(mNew.ticker))
        {
            {
                const QFileReadHandle other(mNew.ticker);
                mReplacedSpec = other->spec;
                mReplacedLines = other->lines.GetLines();
            }
            CQuotesDBProcessor::DeleteQuoteFile(mNew.ticker, Queue());
            WaitForWriter();
            // Set only after the wait has succeeded, so a failed delete does not lead to a
            // recreate.
            mReplaced = true;
        }
        CQuotesDBProcessor::ChangeQuoteFile(mOld, mNew, Queue());
        try
        {
            WaitForWriter();
        }
        catch (const BException& changeError)
        {
            if (!mReplaced)
                throw;
            // The other file is gone and ours was not moved: make it again before
            // telling, so the change that failed loses nothing.
            try
            {
                RecreateReplaced();
            }
            catch (const BException& recreateError)
            {
                mHost->FireTimerNow();
                BCFStringMut detail(GetErrorMessage(changeError));
                detail.AppendChar('\r');
                detail.Append(GetErrorMessage(recreateError));
                mHost->ShowErrorSheet(GetQuoteActionFailureTitle(vexil::kQuoteEditFileFailed), detail,
                                      vexil::kQuoteActionErrorAlert);
                shown = true;
                // A bare throw would pass on recreateError, the exception being handled here; the
                // copy makes the failed change the one that leaves. With shown set, the outer
                // handler does not report it again.
                throw BException(changeError);
            }
            mHost->DrainQuoteEvents();
            throw;
        }
        mHost->DrainQuoteEvents();
    }
    catch (const BException& e)
    {
        if (shown)
            throw;
        Fail(e, vexil::kQuoteEditFileFailed);
    }
}

void CEditQFileRecAction::UndoAction()
{
    const Frame frame(*mHost, false);
    try
    {
        mHost->BeginQuoteAction();
        // The change back has to finish first: it frees the ticker that the replaced file takes
        // again.
        CQuotesDBProcessor::ChangeQuoteFile(mNew, mOld, Queue());
        WaitForWriter();
        if (mReplaced)
            RecreateReplaced();
        mHost->DrainQuoteEvents();
    }
    catch (const BException& e)
    {
        Fail(e, vexil::kQuoteEditFileFailed);
    }
}
