#pragma once
// A push button; it reports no value changes (its clicks come as commands).

#include "ui/BControl.h"

class BPushButton : public BControl
{
public:
    using BControl::BControl;
};
