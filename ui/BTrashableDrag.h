#pragma once
// A drag out of a list that the user may throw on the desktop's Trash. The desktop
// takes only files onto its Trash, and only by moving them, so such a drag offers the
// move besides the copy and carries files: the dragged files themselves, or for a drag
// of names a small text file that stands in for them (dropped in a folder it becomes a
// text file of the names). Once the drop is done, IsTrashDropLocation tells whether
// one of the drag's files went to the trash; a stand-in found there is taken out of
// the trash again. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"
#include "ui/QtPlatformTypes.h"

#include <filesystem>

class QMimeData;

class BTrashableDrag
{
public:
    // Marks the drag being built: it may be moved, and the time it started is kept.
    static void Begin(QMimeData& drag);
    // Whether the drag was marked by Begin.
    static bool IsTrashable(const QMimeData& drag);
    // Writes text (UTF-8, one name a line) into a new stand-in file "<name>.txt" under
    // the application's data folder and adds it to the drag's files; marks the drag.
    // Older stand-ins are deleted first. 0, or the failing file operation's status.
    static OSStatus AddStandInFile(QMimeData& drag, const BCFString& name, const BCFString& text);
    // Tells the drag that it was dropped on a window of this program (never the Trash).
    static void SetDroppedInside(QMimeData& drag);
    // After the drop: whether the drag, moved out of the program (dropResult: the
    // Qt drop action, 2 = move), put one of its files into the trash. Waits at most
    // maxWaitMs for the desktop to move a file away.
    static bool IsTrashDropLocation(DragRef drag, uint32_t dropResult, int32_t maxWaitMs = 1000);
    // The folder of the stand-in files.
    static std::filesystem::path StandInFolder();
};
