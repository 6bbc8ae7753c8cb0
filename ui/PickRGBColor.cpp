#include "ui/PickRGBColor.h"

#include "ui/BCarbonEvent.h"

#include <QColorDialog>

bool PickRGBColor(RGBColor& color)
{
    BCarbonEvent::SendSimpleToApplication(kEventColorPickerShown);
    const QColor given = QColor::fromRgba64(color.red, color.green, color.blue);
    QColorDialog dialog(given);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    BCarbonEvent::SendSimpleToApplication(kEventColorPickerDone);
    if (!accepted)
        return false;
    // The picker works in 8-bit components: a colour confirmed as it was shown is the
    // colour given, whose finer components must survive.
    const QColor picked = dialog.selectedColor();
    if (picked.rgb() == given.rgb())
        return false;
    const QRgba64 wide = picked.rgba64();
    color = RGBColor{wide.red(), wide.green(), wide.blue()};
    return true;
}
