/*
 * Keeps a set of toolbar images in the current process context and finds them by index or name.
 * Loading from the bundle builds the whole set first and hands it to LoadToolbarImages, which
 * fills the store once; the image lookups answer nullptr until its flag is set.
 */
#include "ui/ToolbarImages.h"

#include "foundation/ProcessContext.h"
#include "ui/StCGContext.h"

#include <array>

namespace vexil {

namespace {

// The order must match the kToolbar index constants: entry 4 is the inactive minus, as in
// kToolbarMinusInactive.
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
    // An unknown name gives -1, which the range check of the index form turns into nullptr.
    return GetToolbarImage(GetToolbarImageIndex(name));
}

void LoadToolbarImages(const QImage (&images)[kToolbarImageCount])
{
    ToolbarImages& current = ProcessContext::Current().Get<ToolbarImages>();
    if (current.loaded)
        return;
    for (int i = 0; i < kToolbarImageCount; ++i)
        current.images[i] = images[i];
    // Set even when some images are null, so a missing resource is not looked for again.
    current.loaded = true;
}

bool AreToolbarImagesLoaded()
{
    const ToolbarImages* images = CurrentImages();
    return images != nullptr && images->loaded;
}

void LoadToolbarImagesFromBundle()
{
    // Saves reading nine resources that LoadToolbarImages would then ignore.
    if (AreToolbarImagesLoaded())
        return;
    QImage images[kToolbarImageCount];
    for (int i = 0; i < kToolbarImageCount; ++i)
        images[i] = CreateCGImageFromBundlePNG(BCFString(kNames[i]));
    LoadToolbarImages(images);
}

} // namespace vexil
