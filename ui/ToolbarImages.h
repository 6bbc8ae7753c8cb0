#pragma once
// The nine shared toolbar images (plus, minus and action buttons, each normal,
// inactive and pressed) that the chart window, the file browser and other windows
// take for their image buttons. The application loads them once at start-up into the
// current process context; nothing releases them before the context ends. Main thread
// only.

#include "foundation/BCFString.h"

#include <QImage>

namespace vexil {

// The number of toolbar images.
inline constexpr int kToolbarImageCount = 9;

// The images' indices, in load order: each glyph's normal, inactive and pressed form.
inline constexpr int kToolbarPlus = 0;
inline constexpr int kToolbarPlusInactive = 1;
inline constexpr int kToolbarPlusPressed = 2;
inline constexpr int kToolbarMinus = 3;
inline constexpr int kToolbarMinusInactive = 4;
inline constexpr int kToolbarMinusPressed = 5;
inline constexpr int kToolbarAction = 6;
inline constexpr int kToolbarActionInactive = 7;
inline constexpr int kToolbarActionPressed = 8;

// The image's name ("hitech_plus" ... "hitech_action_pressed"); nullptr when the
// index is outside 0..8.
const char* GetToolbarImageName(int index);
// The index of the image of that name (exact, case-sensitive); -1 when none.
int GetToolbarImageIndex(const BCFString& name);

// The loaded image; nullptr when the index is outside 0..8 or the images are not
// loaded yet. A loaded image may be null (a missing resource).
const QImage* GetToolbarImage(int index);
// The same by name; nullptr for an unknown name.
const QImage* GetToolbarImage(const BCFString& name);

// Stores the nine images in index order and marks them loaded; does nothing when they
// are loaded already. Needs a current process context.
void LoadToolbarImages(const QImage (&images)[kToolbarImageCount]);
// Whether the images are loaded (null images count as loaded).
bool AreToolbarImagesLoaded();

// Loads the nine images from the shipped "<name>.png" resources, unless they are loaded
// already; a missing or unreadable resource leaves a null image. Needs a current
// process context.
void LoadToolbarImagesFromBundle();

} // namespace vexil
