#pragma once
// The small bevel button with a pop-up menu that the import settings forms use for
// the delimiter and for the field of each column. It differs from the framework's
// only in how it draws: a column set to "Ignore" is shaded and dimmed, so columns
// that are not imported stand back, and a button of settings that detect their
// columns reads "Auto" whatever its menu holds. Main thread only.

#include "foundation/BCFString.h"
#include "ui/BBevelButton.h"

class CUTIFieldsButton : public BBevelButton
{
public:
    using BBevelButton::BBevelButton;

    // Automatic: the import detects this column, so the button reads "Auto".
    void SetAutomatic(bool automatic);
    bool IsAutomatic() const { return mAutomatic; }
    // The text the button draws: "Auto", else its selected item's text.
    BCFString GetShownText() const;

    void DrawContent(const BBevelButtonDrawRec& draw) override;

private:
    bool mAutomatic = false;
};
