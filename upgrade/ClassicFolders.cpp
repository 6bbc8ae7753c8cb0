/*
 * Finds the old product's folders and files from a chosen application path, tells file kinds by
 * content and reads files whole. The folder lookups chain downwards from the data folder and run
 * again on each call, so a missing level throws from the step that needs it. Counting and visiting
 * share one recursive walk and differ only in the callback they give it. ReadClassicFile loads a
 * file into a buffer kept per thread, passes it to a callback as a stream and adds the file's name
 * to a BException on its way out.
 */
#include "upgrade/ClassicFolders.h"

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "quotes/CTickerID.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace fs = std::filesystem;

namespace vexil {

namespace {

constexpr const char* kDataFolder = "Vexil™ Data";
constexpr const char* kPrefsFolder = "Vexil™ Prefs";

// "._" files carry another file's old metadata, never data of their own.
bool IsForkSidecarName(const fs::path& file)
{
    return file.filename().native().starts_with("._");
}

// The regular file itself (no link), opened for reading; -1 when it is not one.
int OpenRegular(const fs::path& file)
{
    if (IsForkSidecarName(file))
        return -1;
    // O_NOFOLLOW refuses a link only as the last part of the path; links among the folders above
    // it are still followed.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st{};
    // Tested on the open descriptor, so the answer holds for the very file that will be read,
    // whatever happens to the path meanwhile. The caller must close the descriptor it gets.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The name with "™" (UTF-8 E2 84 A2) as the single 8-bit byte 0xAA.
std::string EightBitName(const std::string& utf8)
{
    std::string out = utf8;
    const std::string tm = "\xE2\x84\xA2";
    // The search resumes just behind the byte written; a name without the sign comes back
    // unchanged.
    for (size_t at = out.find(tm); at != std::string::npos; at = out.find(tm, at + 1))
        out.replace(at, tm.size(), "\xAA");
    return out;
}

bool IsRealFolder(const fs::path& p)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to a folder gives false, as does a path
    // that is missing or cannot be examined.
    return fs::is_directory(fs::symlink_status(p, ec));
}

// A walk that visits the files of the tree in name order, never entering links.
int32_t Walk(const fs::path& folder, int32_t depth, const std::function<int32_t(const fs::path&)>& proc)
{
    std::error_code ec;
    // The folder is listed completely before its first file is visited: directory order is
    // unspecified, and sorting needs all the names.
    std::vector<fs::path> items;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        items.push_back(it->path());
    // A listing failure leaves by the same return value as a non-zero answer of proc, and from a
    // subfolder it ends the whole walk.
    if (ec)
        return OSErrFromErrorCode(ec);
    std::sort(items.begin(), items.end());
    for (const auto& item : items)
    {
        const auto status = fs::symlink_status(item, ec);
        if (ec || fs::is_symlink(status))
            continue;
        if (fs::is_directory(status))
        {
            // The starting folder has depth 0, so with a limit of 99 the deepest folder entered
            // has depth 98; those below it are passed over without an error.
            if (depth + 1 < kClassicWalkDepth)
                if (const int32_t result = Walk(item, depth + 1, proc); result != 0)
                    return result;
            continue;
        }
        if (fs::is_regular_file(status))
            if (const int32_t result = proc(item); result != 0)
                return result;
    }
    return 0;
}

} // namespace

OSType ClassicFileType(const fs::path& file)
{
    const int fd = OpenRegular(file);
    if (fd < 0)
        return 0;
    uint8_t head[8] = {};
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    // A failed read gives -1, which the first test catches together with files that are too short.
    if (got < 5 || head[0] != 4 || head[1] != 'v' || head[2] != 'X' || head[3] != 'L')
        return 0;
    // The first byte goes highest. The kind byte is passed on unchecked, so an unknown kind gives
    // a value that matches none of the known types.
    return (OSType(head[1]) << 24) | (OSType(head[2]) << 16) | (OSType(head[3]) << 8) | OSType(head[4]);
}

bool IsClassicMappingFile(const fs::path& file)
{
    const int fd = OpenRegular(file);
    if (fd < 0)
        return false;
    struct stat st{};
    uint8_t head[2] = {};
    const bool ok = ::fstat(fd, &st) == 0 && ::read(fd, head, 2) == 2;
    ::close(fd);
    if (!ok)
        return false;
    const int16_t count = int16_t((head[0] << 8) | head[1]);
    // A count of 3 needs exactly 2 + 38 * 3 = 116 bytes; a mapping without entries is 2 bytes
    // long.
    return count >= 0 && st.st_size == off_t(2 + 38 * int64_t(count));
}

bool IsClassicFileOfType(const fs::path& file, OSType type)
{
    // Mapping files must branch off here, because their start is a count and not a type.
    if (type == kClassicMappingType)
        return IsClassicMappingFile(file);
    return ClassicFileType(file) == type;
}

int32_t CountClassicFiles(const fs::path& folder, OSType type)
{
    if (!IsRealFolder(folder))
        return 0;
    int32_t count = 0;
    Walk(folder, 0, [&](const fs::path& file) {
        if (IsClassicFileOfType(file, type))
            ++count;
        // Answering 0 keeps the walk going after a match.
        return 0;
    });
    return count;
}

int32_t ForEachClassicFile(const fs::path& folder, OSType type, const std::function<int32_t(const fs::path&)>& proc)
{
    if (!IsRealFolder(folder))
        return kNotAFolderWalk;
    // Files of other types answer 0 too, so only proc or a listing failure can end the walk early.
    return Walk(folder, 0, [&](const fs::path& file) { return IsClassicFileOfType(file, type) ? proc(file) : 0; });
}

fs::path FindClassicSubfolder(const fs::path& parent, const char* utf8Name)
{
    const std::string name(utf8Name);
    // When both spellings exist, the UTF-8 one wins.
    for (const std::string& spelling : {name, EightBitName(name)})
    {
        const fs::path candidate = parent / spelling;
        if (IsRealFolder(candidate))
            return candidate;
    }
    BException::Throw(kDirNFErr);
}

fs::path GetClassicDataFolder(const fs::path& application)
{
    // The data folder itself may be what the user picked.
    const std::string name = application.filename().native();
    // Name and folder test must both hold. Otherwise application is taken for the old program, and
    // the data folder is looked for beside it, in the same parent folder.
    if (IsRealFolder(application) && (name == kDataFolder || name == EightBitName(kDataFolder)))
        return application;
    return FindClassicSubfolder(application.parent_path(), kDataFolder);
}

fs::path GetClassicQuoteFilesFolder(const fs::path& application)
{
    return FindClassicSubfolder(GetClassicDataFolder(application), "Vexil™ Quote Files");
}

fs::path GetClassicSavedChartsFolder(const fs::path& application)
{
    return FindClassicSubfolder(GetClassicDataFolder(application), "Vexil™ Saved Charts");
}

fs::path GetClassicPortfoliosFolder(const fs::path& application)
{
    return FindClassicSubfolder(GetClassicDataFolder(application), "Vexil™ Portfolios");
}

fs::path GetClassicPrefsFolder(const fs::path& application)
{
    return FindClassicSubfolder(GetClassicDataFolder(application), kPrefsFolder);
}

fs::path GetClassicCustomIndicatorsFolder(const fs::path& application)
{
    return FindClassicSubfolder(GetClassicDataFolder(application), "Vosk Custom Indicators");
}

fs::path GetClassicTradingSystemsFolder(const fs::path& application)
{
    return FindClassicSubfolder(GetClassicDataFolder(application), "Vosk Trading Systems");
}

fs::path GetClassicDatabaseScansFolder(const fs::path& application)
{
    return FindClassicSubfolder(GetClassicDataFolder(application), "Vosk Database Scans");
}

fs::path GetClassicTemplatesFolder(const fs::path& application)
{
    // Templates, symbol mappings and views lie inside the preferences folder, so these lookups
    // fail already when that folder is missing.
    return FindClassicSubfolder(GetClassicPrefsFolder(application), "Templates");
}

fs::path GetClassicSymbolMappingsFolder(const fs::path& application)
{
    return FindClassicSubfolder(GetClassicPrefsFolder(application), "Symbol Mappings");
}

fs::path GetClassicViewsFolder(const fs::path& application)
{
    return FindClassicSubfolder(GetClassicPrefsFolder(application), "Views");
}

fs::path FindClassicPrefsFile(const fs::path& application, const char* utf8Name)
{
    const fs::path folder = GetClassicPrefsFolder(application);
    const std::string name(utf8Name);
    for (const std::string& spelling : {name, EightBitName(name)})
    {
        std::error_code ec;
        const fs::path candidate = folder / spelling;
        // Only existence counts here: a folder or even a dangling link of this name is returned
        // too, and ReadClassicFileBytes is what refuses it.
        if (fs::exists(fs::symlink_status(candidate, ec)))
            return candidate;
    }
    BException::Throw(kFnfErr);
}

BCFString ClassicNameFromPath(const fs::path& path)
{
    const std::string name = path.filename().native();
    const BCFString utf8 = BCFString::FromUTF8(name);
    // A name counts as UTF-8 only if converting it back gives the same bytes. A lone 0xAA is not
    // valid UTF-8, but in Mac Roman it is the "™" sign.
    return utf8.ToUTF8() == name ? utf8 : BCFString::FromMacRoman(name);
}

std::vector<uint8_t> ReadClassicFileBytes(const fs::path& file)
{
    std::vector<uint8_t> bytes;
    ReadClassicFileBytes(file, bytes);
    return bytes;
}

void ReadClassicFileBytes(const fs::path& file, std::vector<uint8_t>& bytes)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        BException::Throw(OSErrFromErrno(errno));
    struct stat st{};
    // A folder can be opened for reading, so the kind is tested here. The size limit lets
    // ReadClassicFile pass the length on as an int32_t.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT32_MAX)
    {
        ::close(fd);
        BException::Throw(S_ISDIR(st.st_mode) ? kNotAFileErr : kIoErr);
    }
    bytes.resize(size_t(st.st_size));
    size_t done = 0;
    // One read may deliver less than was asked for, hence the loop.
    while (done < bytes.size())
    {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            // errno is saved first because close may change it. A read of 0 bytes before the end
            // means the file became shorter after its size was taken.
            const int err = got < 0 ? errno : 0;
            ::close(fd);
            BException::Throw(got < 0 ? OSErrFromErrno(err) : kEofErr);
        }
        done += size_t(got);
    }
    ::close(fd);
}

void ReadClassicFile(const fs::path& file, const std::function<void(BStream&)>& read)
{
    // An upgrade reads thousands of files one after the other on one thread: they share
    // one buffer. A read nested in another's callback gets a buffer of its own, and an
    // unusually large file's storage is not kept.
    constexpr size_t kKeptCapacity = size_t(4) << 20;
    thread_local std::vector<uint8_t> shared;
    thread_local bool sharedInUse = false;
    std::vector<uint8_t> own;
    std::vector<uint8_t>& bytes = sharedInUse ? own : shared;
    struct Release
    {
        std::vector<uint8_t>* held;
        ~Release()
        {
            // A nested read holds nothing, so it leaves the flag set for the outer read, which is
            // still using the shared buffer.
            if (held == nullptr)
                return;
            sharedInUse = false;
            // Swapping with an empty vector frees the storage; clear would keep the capacity.
            if (held->capacity() > kKeptCapacity)
                std::vector<uint8_t>().swap(*held);
        }
    } release{sharedInUse ? nullptr : &shared};
    // Set only now, because the choice of bytes and the initialiser of release both depend on the
    // earlier value.
    sharedInUse = true;
    try
    {
        ReadClassicFileBytes(file, bytes);
        BDataStream stream;
        stream.SetReadOnlyBuffer(bytes.data(), int32_t(bytes.size()));
        // The stream ends with this call and the next read reuses the buffer, so the callback must
        // not keep a reference to either.
        read(stream);
    }
    catch (BException& e)
    {
        // If a nested read failed, its own file is already named here, and that name stays.
        if (!e.subjectName.IsNotEmpty())
            e.subjectName = ClassicNameFromPath(file);
        // So the report says which file could not be read, and why.
        if (e.domain == 0 && e.code != kClassicWrongKind)
        {
            e.domain = kFileSystemDomain;
            e.operation = kFileOpReading;
        }
        // Passes on the same exception object, with the fields filled in above.
        throw;
    }
}


BCFString ClassicPascalText(const uint8_t* field, size_t max)
{
    // A count byte of 200 in a field of 100 gives 100 characters. The field must span max + 1
    // bytes, count byte included.
    const size_t length = std::min<size_t>(field[0], max);
    return BCFString::FromMacRoman(std::string_view(reinterpret_cast<const char*>(field) + 1, length));
}

CTickerID ClassicTicker(const uint8_t* field, size_t max)
{
    Str255 text{};
    // Str255 has room for 255 characters behind its count byte, whatever max says.
    const size_t length = std::min<size_t>({field[0], max, 255});
    text[0] = uint8_t(length);
    std::copy_n(field + 1, length, text + 1);
    CTickerID ticker;
    ticker.SetTickerFromPString(text);
    return ticker;
}

} // namespace vexil
