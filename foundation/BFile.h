#pragma once
// BFile: one file or folder, known by its path or, while pending, by its parent
// folder and a name; once its data fork is open, a BStream over the file's
// bytes through a POSIX descriptor. Failures are BException values stamped
// with what was attempted (operation code, object kind, domain 9999, name).

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BStream.h"
#include "foundation/Handles.h"
#include "foundation/MacTypes.h"

#include <cstdint>
#include <filesystem>
#include <memory>

class BException;
class StHandle;

class BFile : public BStream
{
public:
    // Object kinds of the error stamp.
    enum : int32_t
    {
        kKindFile = 0,
        kKindFolder = 1,
    };
    // Data fork permissions.
    enum : int16_t
    {
        kPermRead = 1,
        kPermReadWrite = 3,
    };
    // The reset state: no reference, not pending, no open fork, types '????'.
    BFile();
    // SetPath with a POSIX path text.
    explicit BFile(const BCFString& path);
    explicit BFile(const std::filesystem::path& path);
    // Pending: parent folder and name (at most 255 UTF-16 units).
    BFile(const std::filesystem::path& parent, const BCFString& name);
    BFile(const std::filesystem::path& parent, const BCFString& name, OSType creator, OSType type);
    // Copies the reference and types; the copy has no open fork.
    BFile(const BFile& other);
    BFile& operator=(const BFile& other);
    // Closes a descriptor that is still open.
    ~BFile() override;

    // ---- Pointing the object somewhere (each starts from the reset state;
    // an open fork is closed first) ----
    void Clear();
    void SetFSRef(const std::filesystem::path& ref);
    void SetFSRefAndTypes(const std::filesystem::path& ref, OSType creator, OSType type);
    void SetParentAndName(const std::filesystem::path& parent, const BCFString& name);
    void SetParentNameAndTypes(const std::filesystem::path& parent, const BCFString& name, OSType creator,
                               OSType type);
    // Takes a POSIX path; a missing object leaves the reset state (nothing thrown).
    // Whether it exists is asked only when something needs to know: an opening
    // that finds the file has answered it without asking.
    void SetPath(const BCFString& path);
    // Resolves an alias record; empty reference on failure. Throws the status
    // (stamped accessing) only when throwOnFail. Returns the status.
    OSStatus SetFromAlias(Handle alias, bool throwOnFail, bool allowInteraction = false);
    // When the object is a symbolic link, takes its final target.
    void ResolveAliasFile(bool allowInteraction = false);
    // The application's data folder ($XDG_DATA_HOME/Vexil, created when missing),
    // then the named subfolder when name is not empty. Stamped creating/folder.
    void SetToApplicationSupport(const BCFString& subfolderName);
    // The named subfolder of the current folder (created when missing and asked;
    // -48 when a file holds the name). Stamped creating/folder.
    void SetToSubfolder(const BCFString& name, bool create);
    // The named child: 0 when it exists; -120 (unchanged) when this is not a
    // folder; else pending and the lookup status (-43). Never throws.
    OSStatus SetToChild(const BCFString& name);
    // The parent folder. Stamped accessing/folder.
    void SetToParent();

    // ---- Reading the reference ----
    // Makes a pending file resolved when the object exists; throws -43 if not.
    void ResolvePendingRef();
    OSStatus TryResolvePendingRef();
    std::filesystem::path GetFSRef();
    std::filesystem::path GetFSRefValue() { return GetFSRef(); }
    // The reference, or the empty path when it cannot be resolved.
    std::filesystem::path GetFSRefOrZero();
    // The pending name; empty when not pending.
    const BCFString& GetPendingName() const { return mPendingName; }
    bool IsPending() const { return mPending; }
    // A new alias record of the object (caller disposes); null when unresolvable.
    Handle NewAlias();
    StHandle NewAliasHandle();
    // The stored parent while pending, else the object's parent folder; throws.
    std::filesystem::path GetParentFSRef();
    // The name; with removeExtension the last ".ext" is cut off.
    BCFString GetName(bool removeExtension = false);
    // The extension after the last dot that is not the first character; "".
    BCFString GetExtension();
    // The object's path ("" when it does not exist); with hfsStyle, the
    // components joined by ':' with no leading separator.
    BCFString GetPath(bool hfsStyle = false);
    // By our document extension, else the header's type; 0 when untyped.
    // Throws -43 when the object does not exist.
    OSType GetFileType();
    bool IsTextFile();
    bool IsOfKind(OSType type, const BCFString& extension);
    // Content modification time, local seconds since 1904-01-01 (low 32 bits).
    uint32_t GetModificationDate();
    bool Exists();
    bool IsFolder();
    bool IsFile();
    bool IsAliasFile();
    bool IsSameFile(BFile& other);
    // True when the object lies inside folder at any depth (or is it, with
    // includeSelf); false on any error or when folder is not a folder.
    bool IsInFolder(const std::filesystem::path& folder, bool includeSelf);

    // ---- Changing the file system ----
    // Makes a pending file; -37 when not pending. Stamped creating/file.
    OSStatus Create();
    void Delete();
    void DeleteFolder();
    void DeleteFile();
    // The object, renamed within its folder (a name that is not one component
    // is refused with -37). Stamped renaming.
    void Rename(const BCFString& newName);
    // Moves the object into a folder of the same volume (-1303 otherwise).
    void MoveTo(const std::filesystem::path& folder);
    // Copies into the own parent folder; action 1 names the copy "Name n.ext"
    // with n the first free digit 1..9. With follow set, this object then
    // names the copy. Stamped copying.
    void Duplicate(int32_t duplicateAction, bool follow);

    // ---- The data fork ----
    // Opens the file's bytes (permission 1 read, 3 read/write); resolveAlias
    // follows a symbolic link for this opening only. Stamped writing/opening.
    OSStatus OpenDataFork(int16_t permission, bool resolveAlias = false, bool allowInteraction = false);
    // Opens with read permission for a caller that reads the file from its start
    // and needs neither its length nor its kind first: nothing but the opening is
    // asked of the file system. A folder then opens and fails its first read
    // (kNotAFileErr); the length is asked for when a call needs it. Errors of the
    // opening itself are OpenDataFork's. Stamped opening.
    OSStatus OpenDataForkToReadThrough();
    // Closes the fork and forgets the descriptor. Stamped closing.
    void CloseDataFork();
    bool IsOpen() const { return mFd >= 0; }
    void OpenOrCreate(bool resolveAlias = false, bool allowInteraction = false);
    // The whole file, read from its start, into bytes.
    OSStatus ReadAll(BVector<char>& bytes);
    // The same into fresh storage that is not cleared first (a large one advised for
    // huge pages): for a large file read once, the clearing would cost as much as the
    // read. count is set to the bytes read; bytes holds at least one byte.
    OSStatus ReadAll(std::unique_ptr<char[]>& bytes, int32_t& count);
    // The smaller of n and the bytes left, from the position.
    OSStatus ReadUpTo(BVector<char>& bytes, int32_t n);
    // Fills `head` (headCount bytes), then `body` (bodyCount bytes), from the position
    // with one system call where the file allows: for a file read whole into two
    // places. The position moves past what was read; a file too short fills what
    // it holds and gives the short-read status.
    OSStatus GetBytesInTwo(void* head, int32_t headCount, void* body, int32_t bodyCount);
    // The same, content with the first `least` bytes: it stops once they are in,
    // so a caller that does not know the file's length may ask for more than the
    // file holds without a further call to meet its end. The short-read status
    // only when fewer than `least` bytes could be read; the position tells how many were.
    OSStatus GetBytesInTwo(void* head, int32_t headCount, void* body, int32_t bodyCount, int32_t least);
    // Writes count bytes at the start, then cuts the file to count bytes.
    void WriteAll(const void* bytes, int32_t count);
    // Up to n bytes from the start as Mac Roman text (ends at a zero byte).
    BCFString ReadText(int32_t n);
    // Flushes the written bytes to the disk (fsync).
    void Flush();
    // From now until the fork closes, writes gather in a buffer of kWriteBufferBytes
    // and reach the file as a few large writes rather than one system call each:
    // for a whole file written field by field. The buffered bytes are written before
    // any read, length change, flush or closing, so the file reads, flushes and ends
    // as if every write had gone straight through; a failed write of them is
    // answered by that call (and again by the next, until it succeeds). A fork
    // dropped without CloseDataFork (Clear, the destructor) drops them. The buffer
    // is the thread's: kept between files, so saving again costs no fresh memory.
    // Without memory for it, writes go straight through.
    void BufferWrites();
    // Writes the buffered bytes at their place; the status of the write.
    OSStatus WriteBufferedBytes();
    // Gives back the buffer this thread keeps between buffered files: the next one
    // takes fresh memory, as a first save does. For a thread done with saving.
    static void ReleaseKeptWriteBuffer();
    static constexpr int32_t kWriteBufferBytes = 256 * 1024;
    // The greatest offset written since the fork was opened.
    int32_t GetWrittenEnd() const { return mWrittenEnd; }
    void ResetWrittenEnd() { mWrittenEnd = 0; }

    // BStream over the descriptor.
    void Seek(int32_t offset, int32_t mode) override;
    int32_t GetPosition() const override;
    void SetLength(int32_t length) override;
    int32_t GetLength() const override;
    OSStatus PutBytes(const void* src, int32_t* count) override;
    OSStatus GetBytes(void* dst, int32_t* count) override;
    OSStatus ShortReadStatus() const override;

    // Stamps a caught exception with operation, object kind, domain 9999 and
    // this file's name; the caller rethrows it.
    void AnnotateException(BException& e, int32_t objectKind, int32_t operation);

private:
    int32_t KindForStamp();
    void ResetFields();
    void CloseQuietly();
    // Asks whether a path given by SetPath exists, once; a missing object leaves
    // the reset state.
    void SettlePath();
    // A descriptor of the object opened with flags. The opening itself finds out
    // whether a pending or unchecked object exists; only when it fails is the
    // reference resolved, so that a missing object throws what resolving throws.
    int OpenDescriptor(int flags, bool resolveAlias, bool allowInteraction);
    // The length of a fork opened to read through, asked of the file system once
    // (also by the const GetLength) and kept until the fork closes; writes and
    // truncations through this object keep it in step.
    void KnowLength() const;
    int32_t LengthOfDescriptor() const;
    // pwrite of all n bytes at offset; done is set to the bytes written.
    OSStatus WriteAt(const char* bytes, int32_t n, int64_t offset, int32_t& done);
    // Takes in n bytes at the position, writing out what the buffer cannot hold.
    OSStatus PutBuffered(const char* src, int32_t n, int32_t& done);
    // Hands the buffer back to the thread, dropping what it holds.
    void DropWriteBuffer();

    struct WriteBufferRelease
    {
        void operator()(char* block) const;
    };
    // The buffer the calling thread keeps between buffered files, taken from it
    // (null when none).
    static char* TakeKeptWriteBuffer();
    // Has the calling thread keep block for the next buffered file; false when it
    // keeps one already or its kept buffers have ended (the caller releases it).
    static bool KeepWriteBuffer(char* block);

    std::filesystem::path mRef; // the object, or while pending its parent folder
    BCFString mPendingName;
    bool mPending = false;
    // mRef came from SetPath and whether it exists was not asked yet.
    bool mUnchecked = false;
    int mFd = -1;
    // The open fork's length (BStream's own length is not used: a length asked
    // for by a const call is kept as well).
    mutable int32_t mForkLength = 0;
    // The fork was opened to read through and its length not asked yet.
    mutable bool mLengthUnknown = false;
    int32_t mWrittenEnd = 0;
    // While writes are buffered: the bytes not written yet, mBuffered of them, for
    // the file's offsets from mBufferStart on.
    std::unique_ptr<char, WriteBufferRelease> mWriteBuffer;
    int64_t mBufferStart = 0;
    int32_t mBuffered = 0;
    OSType mCreator;
    OSType mType;
};
