#pragma once
// The base of the portfolio window's undoable edits: holds the window (not
// owned) and reports a failure of either direction with the action's own
// message before the undo stack drops it.

#include "foundation/BAction.h"

#include <cstdint>

class BException;
class CPortfolioWindow;

namespace vexil {
inline constexpr int32_t kPortfolioActionTypeId = 987654321;
// Nothing to act on.
inline constexpr int32_t kNothingToDoError = 393939;
inline constexpr int32_t kTickerColumnError = 1111000;
inline constexpr int32_t kNoFreeColumnError = 646464;
inline constexpr int32_t kColumnSlotTakenError = 686868;
// Failure reports: a beep, a fixed message, or the exception's own texts.
inline constexpr int32_t kPortfolioBeepOnly = 1331092;
inline constexpr int32_t kPortfolioRemoveRowsFailed = 1331093;
inline constexpr int32_t kPortfolioTradeDataFailed = 1331094;
inline constexpr int32_t kPortfolioEditFailed = 1331095;
inline constexpr int32_t kPortfolioAddColumnFailed = 1331096;
inline constexpr int32_t kPortfolioRemoveColumnFailed = 1331097;
inline constexpr int32_t kPortfolioExceptionTexts = 1331098;
inline constexpr int32_t kPortfolioViewFailed = 1331099;
} // namespace vexil

class CPortfolioAction : public BAction
{
public:
    explicit CPortfolioAction(CPortfolioWindow* window) : BAction(vexil::kPortfolioActionTypeId), mWindow(window) {}

protected:
    virtual void DoChange() = 0;
    virtual void UndoChange() = 0;
    // The report codes of the two directions.
    virtual int32_t DoFailureCode() const = 0;
    virtual int32_t UndoFailureCode() const = 0;

    CPortfolioWindow* mWindow;

private:
    void DoAction() final;
    void UndoAction() final;
};
