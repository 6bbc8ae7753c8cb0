/*
 * Loads icon images by name and shares each loaded icon until the registry gives it up. Lookup
 * goes through a sorted list held in the process context; a miss picks the light or normal
 * picture, loads it, adds the dense one if present and records both icon and type.
 * UnregisterAllIcons empties the entries' icons, so the next request for a name loads its image
 * again. FindRegisteredIcon wraps the throwing call for callers that can do without a picture.
 */
#include "ui/BIconRegistry.h"

#include "containers/BVectorSorted.h"
#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "foundation/ProcessContext.h"
#include "ui/PaletteShades.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QPixmap>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace {

using vexil::kFnfErr;

// The registry of the current process context. Icon types count up from the bytes
// "aaZZ" read as a little-endian number, so the first icon gets 'ZZab'.
struct IconRegistry
{
    BVectorSorted<BIconRegistryRec> entries;
    uint32_t typeCounter = uint32_t('a') | uint32_t('a') << 8 | uint32_t('Z') << 16 | uint32_t('Z') << 24;
};

IconRegistry& IconRegistryOf() { return vexil::ProcessContext::Current().Get<IconRegistry>(); }

int32_t Find(const IconRegistry& registry, const BCFString& name)
{
    // Entries compare by name alone, so the probe needs nothing else filled in.
    BIconRegistryRec probe;
    probe.name = name;
    return registry.entries.FindItem(probe);
}

// The light-ink picture beside file under a dark palette (when there is one), else file.
std::filesystem::path PictureFile(const std::filesystem::path& file)
{
    if (!vexil::IsDarkColour(QGuiApplication::palette().color(QPalette::Active, QPalette::Window)))
        return file;
    const std::filesystem::path light = file.parent_path() / "light" / file.filename();
    std::error_code ec;
    return std::filesystem::exists(light, ec) ? light : file;
}

// "name@2x.png" beside "name.png".
std::filesystem::path DenseFile(const std::filesystem::path& file)
{
    // Built from the file already chosen, so a light picture is paired with the dense one in the
    // light folder.
    return file.parent_path() / (file.stem().string() + "@2x" + file.extension().string());
}

} // namespace

StIconRef GetRegisteredIconRef(const BCFString& name)
{
    IconRegistry& registry = IconRegistryOf();
    const int32_t found = Find(registry, name);
    if (found >= 0 && registry.entries[found].icon != nullptr)
        return StIconRef(registry.entries[found].icon);
    const uint32_t type = ++registry.typeCounter;
    const std::filesystem::path file = PictureFile(GetBundleResourceRef(name, BCFString("png")));
    QPixmap pixmap;
    if (!pixmap.load(QString::fromStdString(file.string())))
        BException::Throw(kFnfErr);
    auto icon = std::make_shared<QIcon>(pixmap);
    // The picture drawn at twice the size, for screens of twice the density.
    QPixmap dense;
    if (dense.load(QString::fromStdString(DenseFile(file).string())))
    {
        // At ratio 2 a picture 64 pixels wide counts as 32 wide, the same size as its plain
        // partner.
        dense.setDevicePixelRatio(2.0);
        icon->addPixmap(dense);
    }
    BIconRegistryRec rec;
    rec.name = name;
    rec.icon = std::move(icon);
    rec.type = type;
    registry.entries.Insert(rec);
    return StIconRef(rec.icon);
}

void UnregisterAllIcons()
{
    for (BIconRegistryRec& rec : IconRegistryOf().entries)
        rec.icon.reset();
}

OSType GetRegisteredIconType(const BCFString& name)
{
    // Looks without loading: a name not yet requested gives 0, and one whose icon was given up
    // still has its type.
    const IconRegistry& registry = IconRegistryOf();
    const int32_t found = Find(registry, name);
    return found >= 0 ? registry.entries[found].type : 0;
}

namespace vexil {

IconRef FindRegisteredIcon(const BCFString& name)
{
    try {
        return GetRegisteredIconRef(name).Get();
    } catch (const BException&) {
        return nullptr;
    }
}

BCFString GetDocumentIconName(OSType fileType)
{
    if (fileType == 0)
        return BCFString();
    std::string name = "doc_";
    // Highest byte first, so 'TEXT' gives doc_TEXT; the bytes are read as Mac Roman, which matters
    // above 127.
    for (int shift = 24; shift >= 0; shift -= 8)
        name += char((fileType >> shift) & 0xff);
    return BCFString::FromMacRoman(name);
}

} // namespace vexil
