#pragma once
// The small bevel button with a pop-up menu that the import settings forms use for
// the delimiter and for the field of each column. It differs from the framework's
// only in how it draws: a column set to "Ignore" is shaded and dimmed, so columns
// that are not imported stand back. Main thread only.

#include "ui/BBevelButton.h"

class CUTIFieldsButton : public BBevelButton
{
public:
    using BBevelButton::BBevelButton;

    void DrawContent(const BBevelButtonDrawRec& draw) override;
};
