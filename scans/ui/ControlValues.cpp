/*
 * Each function attaches a local wrapper to the control, makes one call on it and drops it, so no
 * state is kept between calls; the id must name a control of the kind that wrapper handles.
 */
#include "scans/ui/ControlValues.h"

#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"

namespace vexil {

void SetStaticText(int32_t id, WindowRef window, const BCFString& text)
{
    BStaticText control;
    control.AttachByID(id, window);
    control.SetText(text);
}

BCFString GetEditText(int32_t id, WindowRef window)
{
    BEditText control;
    control.AttachByID(id, window);
    return control.GetText();
}

void SetEditText(int32_t id, WindowRef window, const BCFString& text)
{
    BEditText control;
    control.AttachByID(id, window);
    control.SetText(text, true);
}

int32_t GetSelectedItem(int32_t id, WindowRef window)
{
    BPopupMenu control;
    control.AttachByID(id, window);
    return control.GetSelectedItem();
}

void SelectItem(int32_t id, WindowRef window, int32_t item)
{
    BPopupMenu control;
    control.AttachByID(id, window);
    // The cast keeps the low 16 bits, so -1 would be passed as 65535.
    control.SetSelectedItem(uint16_t(item));
}

} // namespace vexil
