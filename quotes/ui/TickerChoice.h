#pragma once
// The ticker field and security-type pop-up that the notes and audit windows share:
// the field upper-cases what is typed (17 characters at most), the pop-up lists the
// seven types, and a typed ticker takes the type under which the VadovuRuroze
// lists it. Main thread only.

#include "foundation/MacTypes.h"
#include "quotes/CTickerID.h"

class BEditText;
class BPopupMenu;

namespace vexil {

// Sets both controls up and shows ticker in them.
void SetUpTickerChoice(BEditText& field, BPopupMenu& popup, const CTickerID& ticker);
// Shows ticker in both controls.
void ShowTickerChoice(BEditText& field, BPopupMenu& popup, const CTickerID& ticker);
// The security the controls now name; after a change of the field, the pop-up first
// takes the type the typed ticker is listed under (when it is listed).
CTickerID ReadTickerChoice(BEditText& field, BPopupMenu& popup, bool fieldChanged);
// The ticker commands a tool window passes on with its security: audit, download,
// notes and quotes.
bool IsTickerCommand(OSType command);

} // namespace vexil
