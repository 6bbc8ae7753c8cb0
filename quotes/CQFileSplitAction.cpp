/*
 * Runs a quote adjustment as an undoable action that leaves the writing to the quotes database's
 * processor. DoAction checks the record, keeps a copy of the lines on its first run, and lets
 * Adjust turn the kind into one or two column operations. Each operation is waited for before the
 * next step, so the note is appended after the last wait. Undo merges the kept copy back through
 * the same queue, and both directions pass a BException to Fail.
 */
#include "quotes/CQFileSplitAction.h"

#include "foundation/AlertSeam.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CTickerNotesDB.h"
#include "quotes/QFileReadHandle.h"

namespace {

constexpr int16_t kMultiply = 1;
constexpr int16_t kAdd = 2;
constexpr int16_t kDivide = 3;
constexpr int16_t kPricesAndInterest = vexil::kQuoteColumnsOHLC | vexil::kQuoteFieldOpenInterest;

[[noreturn]] void Refuse()
{
    vexil::Beep();
    BException::Throw(vexil::kQuoteAdjustRefused);
}

} // namespace

BCFString CQFileSplitAction::GetName() const
{
    return vexil::GetAdjustmentName(mAdjust.kind);
}

void CQFileSplitAction::PostAndWait(const CTickerID& ticker, int16_t fields, int16_t operation, BPrice operand)
{
    // The range ends one day before the adjustment date, so the line of that day keeps its values.
    // It starts at 1 because date 0 is the null date.
    const BDate last(mAdjust.date.GetSeconds() - BDate::kSecondsPerDay);
    CQuotesDBProcessor::AdjustQuotes(ticker, BDate(1), last, fields, operation, operand, Queue());
    WaitForWriter();
}

void CQFileSplitAction::Adjust(const CTickerID& ticker)
{
    switch (mAdjust.kind)
    {
    case CQuoteAdjustRec::kDistribution:
    {
        BPrice close;
        {
            // The inner block ends the read handle's life before PostAndWait, so it is not held
            // while waiting for the writer.
            const QFileReadHandle file(ticker);
            const int32_t at = file->lines.FindDate(mAdjust.date.GetSeconds());
            // The close of the adjustment day itself is needed, and index 0 is refused as well
            // because no earlier line would be left to adjust.
            if (at < 1)
                BException::Throw(vexil::kQuoteAdjustRefused);
            close = file->lines[at].close;
        }
        const std::optional<BPrice> factor = vexil::GetDistributionFactor(close, mAdjust.amount);
        if (!factor)
            Refuse();
        PostAndWait(ticker, kPricesAndInterest, kMultiply, *factor);
        break;
    }
    case CQuoteAdjustRec::kRollover:
        PostAndWait(ticker, vexil::kQuoteColumnsOHLC, kAdd, mAdjust.amount);
        break;
    default:
        // Prices and volume move in opposite directions: with an amount of 2, a close of 100
        // becomes 50 and a volume of 1000 becomes 2000.
        PostAndWait(ticker, vexil::kQuoteColumnsOHLC, kDivide, mAdjust.amount);
        PostAndWait(ticker, vexil::kQuoteFieldVolume, kMultiply, mAdjust.amount);
        break;
    }
}

void CQFileSplitAction::DoAction()
{
    const Frame frame(*mHost, false);
    try
    {
        const BVector<CQuoteLineRec>& lines = mHost->GetLines();
        // The empty test must stand before lines[0] is read. A date on or before the first line is
        // refused since no line lies before it.
        if (mAdjust.date.IsNull() || mAdjust.amount == 0.0 || lines.GetCount() == 0 ||
            mAdjust.date.GetSeconds() <= lines[0].date)
            Refuse();
        // A split or distribution by nothing, by a negative amount or by infinity would
        // wipe out or flip every earlier price; a rollover may shift either way.
        const int16_t rule = mAdjust.kind == CQuoteAdjustRec::kRollover ? int16_t(CQuoteAdjustRec::kRollover)
                                                                        : int16_t(CQuoteAdjustRec::kSplit);
        if (!vexil::IsValidAdjustAmount(rule, mAdjust.amount))
            Refuse();
        mHost->BeginQuoteAction();
        const CTickerID ticker = mHost->GetTickerID();
        // A redo starts from the lines that undo put back, so the copy from the first run still
        // holds and is not taken again.
        if (IsFirstTime())
        {
            const QFileReadHandle file(ticker);
            mLinesBefore = file->lines.GetLines();
        }
        Adjust(ticker);
        CTickerNotesDB::GetTickerNotesDB().AppendNotes(ticker, vexil::GetAdjustmentNote(mAdjust), true, true);
        mHost->DrainQuoteEvents();
    }
    catch (const BException& e)
    {
        Fail(e, vexil::kQuoteAdjustFailed);
    }
}

void CQFileSplitAction::UndoAction()
{
    const Frame frame(*mHost, false);
    try
    {
        mHost->BeginQuoteAction();
        const CTickerID ticker = mHost->GetTickerID();
        CQuotesDBProcessor::MergeQuoteLines(ticker, mLinesBefore, Queue(), vexil::kQuotesDBReplaceAll);
        WaitForWriter();
        CTickerNotesDB::GetTickerNotesDB().AppendNotes(ticker, vexil::GetAdjustmentUndoneNote(), true, true);
        mHost->DrainQuoteEvents();
    }
    catch (const BException& e)
    {
        Fail(e, vexil::kQuoteAdjustFailed);
    }
}
