/*
 * Gives window buttons their toolbar images, either by dressing a Qt button found by its control
 * ID or by attaching a BImageButtonView with its command, and puts up with missing images.
 */
#include "quotes/ui/ImageButtonFaces.h"

#include "ui/BHIView.h"
#include "ui/BImageButtonView.h"
#include "ui/ToolbarImages.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>

namespace vexil {

void GiveButtonImages(WindowRef window, int32_t id, int normal, int inactive, int pressed)
{
    auto* button = qobject_cast<QAbstractButton*>(BHIView::FindByID(window, id).GetViewRef());
    const QImage* normalImage = GetToolbarImage(normal);
    // Without a normal image the button keeps its text and look; the inactive and pressed images
    // are optional.
    if (button == nullptr || normalImage == nullptr || normalImage->isNull())
        return;
    QIcon face;
    face.addPixmap(QPixmap::fromImage(*normalImage), QIcon::Normal);
    if (const QImage* image = GetToolbarImage(inactive))
        face.addPixmap(QPixmap::fromImage(*image), QIcon::Disabled);
    QIcon held;
    if (const QImage* image = GetToolbarImage(pressed))
        held.addPixmap(QPixmap::fromImage(*image), QIcon::Normal);
    button->setText(QString());
    button->setIcon(face);
    button->setIconSize(normalImage->size());
    button->setStyleSheet(QStringLiteral("border: none"));
    if (held.isNull())
        return;
    // QIcon has no pressed mode, so the signals swap two icons. The lambdas hold copies, and the
    // connections end with the button.
    QObject::connect(button, &QAbstractButton::pressed, button, [button, held] { button->setIcon(held); });
    QObject::connect(button, &QAbstractButton::released, button, [button, face] { button->setIcon(face); });
}

void AttachImageButton(BImageButtonView& button, WindowRef window, int32_t id, OSType command, int glyph)
{
    button.AttachToViewByID(id, window, false, true, true);
    button.SetCommandID(command);
    // Each glyph's normal, inactive and pressed images follow one another.
    const auto image = [](int index) {
        const QImage* loaded = GetToolbarImage(index);
        return loaded != nullptr ? *loaded : QImage();
    };
    // The pressed image is passed before the inactive one: glyph 10 gives 10, 12, 11.
    button.SetImages(image(glyph), image(glyph + 2), image(glyph + 1), nullptr);
}

} // namespace vexil
