#pragma once
// The base of the sheets that ask for an item's name (new folder, rename): a name
// field (id 1000) that refuses what no item name may hold, an OK button (id 1400)
// active exactly while the field holds an acceptable name, and Cancel (id 1401).
// Main thread only.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"
#include "ui/BControl.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"

#include <cstdint>

constexpr int32_t kItemNameField = 1000;
constexpr int32_t kItemNameOKButton = 1400;
constexpr int32_t kItemNameCancelButton = 1401;

namespace vexil {

// The character itself, or kFilterReject for ':', '/' and control characters
// (below 0x20, NUL included, and 0x7F).
UniChar FilterItemNameChar(UniChar c);
// True when name may be given to an item: not empty or blanks only, not "." or "..", and free of
// ':', '/' and control characters.
bool IsAcceptableItemName(const BCFString& name);
// The notice, on parent, that a name takes more bytes than the file system takes.
void AlertNameTooLong(WindowRef parent);

} // namespace vexil

class CItemNameDialog : public BDialog
{
protected:
    // Registers the sheets' interface files.
    CItemNameDialog();

    // Attaches the name field and the OK button; OK and Cancel send their commands.
    void DefineWidgets() override;
    // Sets the field up with the filter, maximum (UTF-16 units) and text, gives it the
    // keyboard focus and updates OK.
    void SetUpNameField(int32_t maximum, const BCFString& text);
    BCFString GetNameText() const { return mNameField.GetText(); }
    // An edit of the name field updates OK.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    // The whole name selected, so typing replaces it.
    OSStatus DoWindowShown() override;
    // Refuses, with a notice, a name longer than the file system takes.
    OSStatus DoOK(BCarbonEvent event) override;

private:
    void UpdateOK();

    BEditText mNameField;
    BControl mOKButton;
};
