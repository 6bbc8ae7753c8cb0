#pragma once
// The registry of icons by name: the first request for a name loads the shipped
// image "<name>.png" (with "<name>@2x.png" for dense screens; the light-ink set's
// under a dark palette) and registers it under a new icon type; later requests
// (in any case) share that entry. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"

#include <memory>

class QIcon;

// A loaded icon, shared by the registry and its holders.
using IconRef = std::shared_ptr<const QIcon>;

// One registry entry: name (without extension), the icon and its icon type.
struct BIconRegistryRec
{
    BCFString name;
    IconRef icon;
    OSType type = 0;

    // Entries order and match by name, ignoring case.
    bool operator<(const BIconRegistryRec& other) const { return name < other.name; }
    bool operator==(const BIconRegistryRec& other) const { return name == other.name; }
};

// A holder of one icon reference.
class StIconRef
{
public:
    explicit StIconRef(IconRef icon = nullptr) : mIcon(std::move(icon)) {}
    const IconRef& Get() const { return mIcon; }
    bool IsNull() const { return mIcon == nullptr; }

private:
    IconRef mIcon;
};

// The named icon; throws BException -43 when the image is not shipped (the next icon
// type is used up all the same) or cannot be read.
StIconRef GetRegisteredIconRef(const BCFString& name);
// Gives up the registry's icons; the entries (names and types) stay.
void UnregisterAllIcons();
// The icon type registered for the name, 0 when none.
OSType GetRegisteredIconType(const BCFString& name);

namespace vexil {

// The named icon, or nullptr when the image is not shipped or cannot be read (a
// toolbar item or label then shows without it).
IconRef FindRegisteredIcon(const BCFString& name);
inline IconRef FindRegisteredIcon(const char* name) { return FindRegisteredIcon(BCFString(name)); }

// The registered icon name of our documents of fileType ("doc_" and the type's four
// characters); empty for 0.
BCFString GetDocumentIconName(OSType fileType);

} // namespace vexil
