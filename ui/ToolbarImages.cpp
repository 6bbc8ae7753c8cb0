#include "ui/ToolbarImages.h"

#include "foundation/ProcessContext.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>

namespace vexil {

namespace {

constexpr std::array<const char*, kToolbarImageCount> kNames = {
    "hitech_plus",   "hitech_plus_inactive",   "hitech_plus_pressed",
    "hitech_minus",  "hitech_minus_inactive",  "hitech_minus_pressed",
    "hitech_action", "hitech_action_inactive", "hitech_action_pressed",
};

struct ToolbarImages
{
    std::array<QImage, kToolbarImageCount> images;
    bool loaded = false;
};

ToolbarImages* CurrentImages()
{
    return ProcessContext::Exists() ? &ProcessContext::Current().Get<ToolbarImages>() : nullptr;
}

// Colours of one state of a button: bezel fill, bezel edge, glyph.
struct ButtonColours
{
    QColor fill;
    QColor edge;
    QColor glyph;
};

ButtonColours ColoursOfState(int state)
{
    switch (state)
    {
    case 1: // inactive
        return {QColor(250, 250, 250), QColor(208, 208, 208), QColor(176, 176, 176)};
    case 2: // pressed
        return {QColor(184, 184, 184), QColor(112, 112, 112), QColor(24, 24, 24)};
    default:
        return {QColor(242, 242, 242), QColor(150, 150, 150), QColor(64, 64, 64)};
    }
}

void DrawGear(QPainter& painter, QPointF centre)
{
    constexpr int kTeeth = 8;
    constexpr double kOuter = 6.5;
    constexpr double kInner = 4.5;
    constexpr double kHole = 1.8;
    QPainterPath gear;
    // Each tooth is a plateau on the outer radius between two valleys on the inner one.
    for (int i = 0; i < kTeeth * 4; ++i)
    {
        const double angle = 2.0 * std::numbers::pi * i / (kTeeth * 4);
        const double radius = (i % 4 == 1 || i % 4 == 2) ? kOuter : kInner;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, kHole, kHole);
    gear.setFillRule(Qt::OddEvenFill);
    painter.drawPath(gear);
}

} // namespace

const char* GetToolbarImageName(int index)
{
    return index >= 0 && index < kToolbarImageCount ? kNames[index] : nullptr;
}

int GetToolbarImageIndex(const BCFString& name)
{
    for (int i = 0; i < kToolbarImageCount; ++i)
        if (name.ToUTF8() == kNames[i])
            return i;
    return -1;
}

const QImage* GetToolbarImage(int index)
{
    ToolbarImages* images = CurrentImages();
    if (images == nullptr || !images->loaded || index < 0 || index >= kToolbarImageCount)
        return nullptr;
    return &images->images[index];
}

const QImage* GetToolbarImage(const BCFString& name)
{
    return GetToolbarImage(GetToolbarImageIndex(name));
}

void LoadToolbarImages(const QImage (&images)[kToolbarImageCount])
{
    ToolbarImages& current = ProcessContext::Current().Get<ToolbarImages>();
    if (current.loaded)
        return;
    for (int i = 0; i < kToolbarImageCount; ++i)
        current.images[i] = images[i];
    current.loaded = true;
}

bool AreToolbarImagesLoaded()
{
    const ToolbarImages* images = CurrentImages();
    return images != nullptr && images->loaded;
}

QImage DrawToolbarImage(int index)
{
    if (index < 0 || index >= kToolbarImageCount)
        return QImage();
    QImage image(kToolbarImageWidth, kToolbarImageHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const ButtonColours colours = ColoursOfState(index % 3);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colours.edge, 1.0));
    painter.setBrush(colours.fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, kToolbarImageWidth - 1.0, kToolbarImageHeight - 1.0), 3.0, 3.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.glyph);
    const QPointF centre(kToolbarImageWidth / 2.0, kToolbarImageHeight / 2.0);
    constexpr double kArm = 5.0;
    constexpr double kHalfThickness = 1.0;
    switch (index / 3)
    {
    case 0: // plus
        painter.drawRect(QRectF(centre.x() - kHalfThickness, centre.y() - kArm, 2 * kHalfThickness, 2 * kArm));
        [[fallthrough]];
    case 1: // minus: the plus's crossbar
        painter.drawRect(QRectF(centre.x() - kArm, centre.y() - kHalfThickness, 2 * kArm, 2 * kHalfThickness));
        break;
    default:
        DrawGear(painter, centre);
        break;
    }
    return image;
}

} // namespace vexil
