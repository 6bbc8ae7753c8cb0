/*
 * Puts an icon on a button or label: the file type calls end in SetIconRef, which records the
 * content kind as control data, sets the picture and redraws.
 */
#include "ui/BIconControl.h"

#include "ui/BApplication.h"
#include "ui/EventCodes.h"

#include <QAbstractButton>
#include <QFileIconProvider>
#include <QIcon>
#include <QLabel>

namespace {

using vexil::kContentTag;
constexpr int16_t kContentIconRef = 132;

} // namespace

void BIconControl::SetIconForFileType(OSType type)
{
    SetIcon(type, g_FrameworkSignature);
}

void BIconControl::SetIcon(OSType, OSType)
{
    SetIconRef(std::make_shared<const QIcon>(QFileIconProvider().icon(QAbstractFileIconProvider::File)));
}

void BIconControl::SetIconRef(const IconRef& icon)
{
    if (mControl == nullptr)
        return;
    SetData(kContentTag, sizeof(kContentIconRef), &kContentIconRef);
    // A null icon becomes an empty one, which clears the picture.
    const QIcon shown = icon != nullptr ? *icon : QIcon();
    // A label gets a pixmap made for its present size.
    if (auto* button = qobject_cast<QAbstractButton*>(mControl))
        button->setIcon(shown);
    else if (auto* label = qobject_cast<QLabel*>(mControl))
        label->setPixmap(shown.pixmap(label->size()));
    Draw();
}
