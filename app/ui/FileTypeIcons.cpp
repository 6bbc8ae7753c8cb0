#include "app/ui/FileTypeIcons.h"

#include "foundation/BException.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

namespace vexil {

IconRef GetFileTypeIcon(const std::filesystem::path& file, OSType fileType, bool isFolder)
{
    if (fileType != 0 && !isFolder)
    {
        try
        {
            if (IconRef icon = GetRegisteredIconRef(GetDocumentIconName(fileType)).Get())
                return icon;
        }
        catch (const BException&)
        {
            // A type without artwork of its own shows as the desktop shows it.
        }
    }
    QFileIconProvider provider;
    if (isFolder)
        return std::make_shared<const QIcon>(provider.icon(QAbstractFileIconProvider::Folder));
    // A document not saved yet has no file whose content could tell its kind.
    if (file.empty())
        return std::make_shared<const QIcon>(provider.icon(QAbstractFileIconProvider::File));
    const QFileInfo info(QString::fromStdString(file.string()));
    // The desktop's theme names an icon for the file's kind; without a theme the
    // provider's own icon for the file stands in.
    const QMimeType kind = QMimeDatabase().mimeTypeForFile(info);
    const QIcon themed = QIcon::fromTheme(kind.iconName(), QIcon::fromTheme(kind.genericIconName()));
    return std::make_shared<const QIcon>(themed.isNull() ? provider.icon(info) : themed);
}

} // namespace vexil
