// How CVexilVoskApp takes each file given to the program: text and HQ/DQ quote files
// to the text import, the program's documents to their windows, everything else
// refused with a message.
#include "app/CVexilVoskApp.h"

#include "app/ApplicationHooks.h"
#include "app/DocumentKinds.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/FolderWalk.h"
#include "ui/BAlert.h"
#include "foundation/XXPlaceholder.h"
#include "textimport/HQDQImportJob.h"

namespace {

using vexil::DocumentKind;
using vexil::kApplicationTable;
using vexil::kDocumentKinds;
constexpr OSType kImportQueueWindow = FourCharCode("UTIQ");

// Files only reachable from inside the program: portfolio views and chart templates.
constexpr DocumentKind kInternalKinds[] = {
    {FourCharCode("VXLv"), "portfolioview", nullptr, nullptr},
    {FourCharCode("VXLe"), "charttemplate", nullptr, nullptr},
};

// The side databases, known by their whole name.
constexpr const char* kDatabaseFileNames[] = {"Chart Settings", "Holidays",      "Mappings",    "UTI Settings",
                                              "TickerChangesDB", "TickerNotesDB", "VadovuRuroze"};

BCFString AppText(const char* key)
{
    return LocalizedString(kApplicationTable, key);
}

bool IsDatabaseFileName(const BCFString& name)
{
    for (const char* database : kDatabaseFileNames)
    {
        if (name.IsEqual(BCFString(database), false))
            return true;
    }
    return false;
}

int32_t LoadLongOr(const char* key, int32_t fallback)
{
    int32_t value = fallback;
    BUPrefs::LoadLong(BCFString(key), value);
    return value;
}

// Asks where many quote files go; 'ok  ' the import queue, 'othr' separate windows,
// 'not!' nothing.
OSType AskOpenManyInto(int32_t count)
{
    BCFStringMut message(AppText("xx documents have been selected.  Open into:"));
    SetXXPlaceholder(message, BCFString(std::to_string(count).c_str()));
    BAlert alert(message);
    alert.params.defaultText = AppText("UTI Queue");
    alert.params.otherText = AppText("Separate Windows");
    alert.params.cancelText = BCFString();
    alert.params.cancelButton = 2;
    return alert.Run();
}

void RefuseDocument(BFile& file, const std::filesystem::path& path)
{
    for (const DocumentKind& kind : kInternalKinds)
    {
        if (file.IsOfKind(kind.type, BCFString(kind.extension)))
        {
            BAlert::StandardAlert(AppText("Vexil cannot directly open that file type."),
                                  AppText("Please access all database files from within the Vexil application."));
            return;
        }
    }
    const BCFString name = vexil::NameFromPath(path);
    if (IsDatabaseFileName(name))
        BAlert::StandardAlert(name, AppText("Vexil cannot directly open that file type.  Please access all database "
                                            "files from within the Vexil application."));
    else
        BAlert::StandardAlert(name, AppText("Vexil cannot open that file type."));
}

// A file named without one of our extensions is typed by its header; when that cannot
// be read (no read rights, say) the file has no type to be refused by, so the reason
// is told instead, under the file's name. Thrown to the request, which reports it.
void ThrowIfHeaderUnreadable(const std::filesystem::path& path)
{
    using namespace vexil;
    if (FileTypeForFileName(path) != 0 || IsFolderRef(path))
        return;
    OSType type = 0;
    if (const OSStatus status = ReadHeaderFileType(path, type))
        BException::ThrowWithName(NameFromPath(path), status, kFileOpOpening, 0, kFileSystemDomain);
}

} // namespace

bool CVexilVoskApp::OpenDocument(const std::filesystem::path& path, int32_t index, int32_t count)
{
    using namespace vexil;
    BFile file(path);
    // A file whose type cannot be read ends here; the request reports its file error.
    (void)file.GetFileType();
    const bool isText = file.IsTextFile();
    const bool isHQDQ = !isText && IsHQDQDocumentFile(file);

    if (index == 1)
    {
        mOpenIntoQueue = count > LoadLongOr("UTIManyTextDocsDraggedMax", 5);
        if (mOpenIntoQueue && (isText || isHQDQ) && LoadLongOr("UTIManyTextDocsDraggedAction", 1) == 1)
        {
            const OSType answer = AskOpenManyInto(count);
            if (answer == kHICommandCancel)
                return true;
            if (answer == kHICommandOther)
                mOpenIntoQueue = false;
        }
    }

    if (isText || isHQDQ)
    {
        if (mOpenIntoQueue)
        {
            RunDocumentHook(isText ? hook::kEnqueueTextImport : hook::kEnqueueHQDQImport, path);
            if (index == 1)
                ShowToolWindow(kImportQueueWindow);
        }
        else
        {
            RunDocumentHook(isText ? hook::kOpenTextImportWindow : hook::kOpenHQDQWindow, path);
        }
        return false;
    }
    for (const DocumentKind& kind : kDocumentKinds)
    {
        if (file.IsOfKind(kind.type, BCFString(kind.extension)))
        {
            RunDocumentHook(kind.hook, path);
            return false;
        }
    }
    ThrowIfHeaderUnreadable(path);
    // Within a longer list a refused file is skipped quietly, so one stray file does not
    // interrupt the others with a message each.
    if (count == 1)
        RefuseDocument(file, path);
    return false;
}
