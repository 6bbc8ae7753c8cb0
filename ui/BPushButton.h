#pragma once
// A push button; it reports no value changes (its clicks come as commands).

#include "ui/BControl.h"

class BPushButton : public BControl
{
public:
    using BControl::BControl;

    // Whether the owner window's default button is this button.
    bool IsDefault() const;
    // Control data 'dflt' = 1; this becomes the window's only default button.
    void MakeDefault();
    // Control data 'dflt' = 0; the window then has no default button.
    void ClearDefault();
};
