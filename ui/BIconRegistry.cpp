#include "ui/BIconRegistry.h"

#include "containers/BVectorSorted.h"
#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "foundation/ProcessContext.h"

#include <QIcon>
#include <QPixmap>

#include <string>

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
    BIconRegistryRec probe;
    probe.name = name;
    return registry.entries.FindItem(probe);
}

} // namespace

StIconRef GetRegisteredIconRef(const BCFString& name)
{
    IconRegistry& registry = IconRegistryOf();
    const int32_t found = Find(registry, name);
    if (found >= 0 && registry.entries[found].icon != nullptr)
        return StIconRef(registry.entries[found].icon);
    const uint32_t type = ++registry.typeCounter;
    const std::filesystem::path file = GetBundleResourceRef(name, BCFString("png"));
    QPixmap pixmap;
    if (!pixmap.load(QString::fromStdString(file.string())))
        BException::Throw(kFnfErr);
    BIconRegistryRec rec;
    rec.name = name;
    rec.icon = std::make_shared<const QIcon>(pixmap);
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
    for (int shift = 24; shift >= 0; shift -= 8)
        name += char((fileType >> shift) & 0xff);
    return BCFString::FromMacRoman(name);
}

} // namespace vexil
