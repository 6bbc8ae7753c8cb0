#pragma once
// A control wrapper made without attaching: it installs no handlers, for the handlers
// themselves and for helpers that only read or write a control's properties.

#include "ui/BControl.h"

namespace vexil {

class UnattachedControl : public BControl
{
public:
    explicit UnattachedControl(ControlRef control) { mControl = control; }
};

} // namespace vexil
