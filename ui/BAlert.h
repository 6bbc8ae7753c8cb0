#pragma once
// The record every standard alert is made from: a modal alert that answers the chosen
// button, or an alert sheet whose answer arrives later as a command ('ok  ', 'not!',
// 'othr') at its window's event target. Texts are looked up in the table "BAlert".
// Main thread only.

#include "foundation/BCFString.h"
#include "foundation/BCFStringMut.h"
#include "foundation/MacTypes.h"
#include "ui/QtPlatformTypes.h"

#include <optional>

namespace vexil {
struct AlertRequest;
}

// Alert types.
constexpr int16_t kAlertStopAlert = 0;
constexpr int16_t kAlertNoteAlert = 1;
constexpr int16_t kAlertCautionAlert = 2;
constexpr int16_t kAlertPlainAlert = 3;
// Position on the parent window, as an alert is placed there.
constexpr int16_t kWindowAlertPositionParentWindow = int16_t(0xB00A);

// The buttons and placement of an alert. A button text that is absent means no such
// button; an empty one the standard title ("OK", "Cancel").
struct AlertStdCFStringAlertParamRec
{
    bool movable = false;
    bool helpButton = false;
    std::optional<BCFString> defaultText = BCFString();
    std::optional<BCFString> cancelText;
    std::optional<BCFString> otherText;
    int16_t defaultButton = 1;   // 1 default, 2 cancel, 3 other
    int16_t cancelButton = 0;    // 0: none
    int16_t position = 0;        // 0: the standard position
    uint32_t flags = 0;
};

class BAlert
{
public:
    // Each sets the defaults first (SetDefaults).
    BAlert();
    explicit BAlert(const BCFString& message);
    BAlert(const BCFString& message, WindowRef parent);
    BAlert(const BCFString& message, const BCFString& informative, WindowRef parent);

    // Note alert, empty texts, standard parameters with movable set, no beep, no parent.
    void SetDefaults();
    // Runs modally; answers 'ok  ' (default button), 'othr' (other button) or 'not!'.
    OSType Run();
    // Shows the alert as a sheet on the parent window (a sheet's own parent when the
    // parent is a sheet, which is hidden first); the answer goes as a command to the
    // parent window's event target. nullptr, and nothing shown, without a parent window.
    DialogRef RunSheet();

    // Modal, OK only.
    static void StandardAlert(const BCFString& message, const BCFString& informative);
    // Modal with OK and Cancel; true when OK was chosen.
    static bool AskOKCancel(const BCFString& message);
    // A sheet with OK only; the sheet (nullptr when none could be shown).
    static DialogRef ShowSheet(const BCFString& message, const BCFString& informative, WindowRef parent);
    // A sheet with OK and Cancel.
    static DialogRef ShowSheetWithCancel(const BCFString& message, const BCFString& informative, WindowRef parent);
    // Whether to replace the item of that name: 'ok  ' (Replace) or 'not!' (Cancel).
    static OSType AskReplaceExisting(const BCFString& name, WindowRef parent);
    // The notice that a folder already has the name.
    static void AlertNameUsedByFolder(const BCFString& name, WindowRef parent);

    // The request the alert's fields describe (for the alert seam).
    vexil::AlertRequest MakeRequest() const;

    int16_t alertType = kAlertNoteAlert;
    BCFStringMut message;
    BCFStringMut informative;   // empty: no explanation line
    AlertStdCFStringAlertParamRec params;
    bool beep = false;
    WindowRef parentWindow = nullptr;
};
