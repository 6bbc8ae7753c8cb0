/*
 * Follows a drag from its building until after its drop. The class has no state of its own: the
 * mark, the start time and the dropped-inside flag are properties of the QMimeData and last as
 * long as it does. Begin, or AddStandInFile which calls it, must run before the drop;
 * IsTrashDropLocation afterwards reads the properties and watches the drag's files until one has
 * gone or the time is up.
 */
#include "ui/BTrashableDrag.h"

#include "foundation/LineEnds.h"
#include "foundation/ProcessContext.h"
#include "foundation/TrashFolder.h"
#include "foundation/UserFolders.h"
#include "ui/DragFlavors.h"

#include <QMimeData>
#include <QVariant>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char* kTrashableProperty = "vexilTrashable";
constexpr const char* kStartProperty = "vexilDragStart";
constexpr const char* kInsideProperty = "vexilDroppedInside";
constexpr uint32_t kMoveAction = 2;   // Qt::MoveAction
// Counted in UTF-8 bytes and without the ".txt", so the longest file name has 204 bytes.
constexpr size_t kMaximumNameBytes = 200;
constexpr OSStatus kWriteFailed = -36;   // the I/O error code

// A file name for the stand-in: no folder separators, no leading dot, not empty.
std::string StandInName(const BCFString& name)
{
    std::string text = name.ToUTF8();
    for (char& c : text)
        if (c == '/' || c == '\r' || c == '\n')
            c = '-';
    // Removes all leading dots, so "..a" becomes "a" and "..." ends up as "Names.txt".
    while (!text.empty() && text.front() == '.')
        text.erase(text.begin());
    if (text.size() > kMaximumNameBytes)
        text.resize(kMaximumNameBytes);
    // A cut in the middle of a character would leave a broken name.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0xC0)
        text.pop_back();
    return (text.empty() ? std::string("Names") : text) + ".txt";
}

// Compares the path texts without touching the disk, so it also works for a file that has already
// gone. For the folder /a/b, /a/b/x gives "x" and is inside, while /a/c gives "../c" and is not.
bool IsInside(const fs::path& file, const fs::path& folder)
{
    const fs::path relative = file.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

void BTrashableDrag::Begin(QMimeData& drag)
{
    // A second call keeps the first start time, which bounds the later search of the trash.
    if (IsTrashable(drag))
        return;
    drag.setProperty(kTrashableProperty, true);
    drag.setProperty(kStartProperty, qint64(std::time(nullptr)));
}

bool BTrashableDrag::IsTrashable(const QMimeData& drag)
{
    return drag.property(kTrashableProperty).toBool();
}

fs::path BTrashableDrag::StandInFolder()
{
    return vexil::ProcessContext::Current().GetApplicationDataFolder() / "Drag Items";
}

OSStatus BTrashableDrag::AddStandInFile(QMimeData& drag, const BCFString& name, const BCFString& text)
{
    const fs::path folder = StandInFolder();
    std::error_code error;
    // The result is not checked: MakeFolders below decides whether the folder can be used.
    fs::remove_all(folder, error);
    if (!vexil::MakeFolders(folder, error))
        return OSStatus(error.value());
    const fs::path file = folder / StandInName(name);
    {
        std::string bytes = vexil::WithLineFeeds(text.ToUTF8());
        // Ends the last name's line too; an empty text gives a file holding just one line end.
        bytes += vexil::kLineEnd;
        // Made first with its mode: the stream would make it with the umask's.
        const int fd =
            ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, vexil::NewFileMode(file));
        if (fd < 0)
            return kWriteFailed;
        ::close(fd);
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out)
            return kWriteFailed;
    }
    // Comes after the writing, so a failure above leaves the drag unmarked.
    Begin(drag);
    return BDragRef(&drag).AddFileFlavor(file, 1);
}

void BTrashableDrag::SetDroppedInside(QMimeData& drag)
{
    drag.setProperty(kInsideProperty, true);
}

// Blocks the calling thread while it waits, looking about every 20 ms. The files are checked once
// even if maxWaitMs is 0.
bool BTrashableDrag::IsTrashDropLocation(DragRef drag, uint32_t dropResult, int32_t maxWaitMs)
{
    if (drag == nullptr || !IsTrashable(*drag) || drag->property(kInsideProperty).toBool() ||
        dropResult != kMoveAction)
        return false;
    const std::time_t start = std::time_t(drag->property(kStartProperty).toLongLong());
    const std::vector<fs::path> files = BDragRef(drag).GetItemFiles(1);
    // The desktop may move the files a moment after the drop has ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxWaitMs);
    for (;;)
    {
        bool anyGone = false;
        for (const fs::path& file : files)
        {
            std::error_code error;
            // Looks at the link itself, so a symbolic link whose target is missing still counts as
            // present.
            if (fs::exists(fs::symlink_status(file, error)))
                continue;
            anyGone = true;
            const fs::path trashed = vexil::FindTrashedObject(file, start);
            if (trashed.empty())
                continue;
            // A stand-in is the program's own: it leaves the trash again.
            if (IsInside(file, StandInFolder()))
                vexil::PurgeTrashedObject(trashed);
            return true;
        }
        // A file that has gone but is not in the trash was moved elsewhere, so waiting longer
        // would not help.
        if (anyGone || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
