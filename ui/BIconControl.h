#pragma once
// A control that shows an icon (a label or a button); it reports no value changes.

#include "ui/BControl.h"
#include "ui/BIconRegistry.h"

class BIconControl : public BControl
{
public:
    using BControl::BControl;

    // SetIcon(type, the application's creator code).
    void SetIconForFileType(OSType type);
    // The desktop has no icons by file type and creator: every type shows the
    // desktop's document icon.
    void SetIcon(OSType type, OSType creator);
    // Control data 'cont' = the content kind of an icon, then the icon is shown and painted.
    void SetIconRef(const IconRef& icon);
};
