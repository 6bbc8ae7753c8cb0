#pragma once
// What a specification edit made from the quote file list needs of the list's
// window: its change timer held and re-armed around the edit, a reload, the row
// of a ticker chosen, and an error sheet. The window's code implements it; tests
// record it.

#include "foundation/BCFString.h"
#include "quotes/CQFileRec.h"

#include <cstdint>

namespace vexil {

class VadovuRurozeEditHost
{
public:
    virtual ~VadovuRurozeEditHost() = default;

    // The specification the edit sheet was opened with: names the file to change.
    virtual CQFileRec GetSpecsBeforeEdit() const = 0;
    virtual void StopTimer() = 0;
    // Arms the change timer to fire at once.
    virtual void FireTimerNow() = 0;
    // Reloads the list when the quote files changed.
    virtual void CheckForChanges() = 0;
    // The ticker's row becomes the whole selection and is scrolled into view.
    virtual void SelectTickerAlone(const CTickerID& ticker) = 0;
    // The one-button sheet of a failed edit.
    virtual void ShowErrorSheet(const BCFString& message, const BCFString& detail, int32_t alertId) = 0;
};

} // namespace vexil
