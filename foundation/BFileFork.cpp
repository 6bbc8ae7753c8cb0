// BFile's data fork: opening, closing, whole-file reads and writes, and the
// BStream byte operations over a POSIX descriptor.

#include "foundation/BFile.h"

#include "foundation/BException.h"
#include "foundation/FileNameLimits.h"
#include "foundation/FolderWalk.h"
#include "foundation/HugePages.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;
using namespace vexil;

namespace
{
constexpr OSStatus kPosErr = -40; // a position before the start

template <class F>
auto StampedForkOp(BFile& file, int32_t operation, F&& f)
{
    try
    {
        return f();
    }
    catch (BException& e)
    {
        file.AnnotateException(e, BFile::kKindFile, operation);
        throw;
    }
}
} // namespace

int BFile::OpenDescriptor(int flags, bool resolveAlias, bool allowInteraction)
{
    if (resolveAlias)
    {
        fs::path target = GetFSRef();
        if (const OSStatus status = ResolveAliasFileRef(target, allowInteraction, true); status != kNoErr)
            ThrowErrorLogged(status);
        const int fd = ::open(target.c_str(), flags);
        if (fd < 0)
            BException::Throw(OSErrFromErrno(errno));
        return fd;
    }
    // Asking whether the object is there before opening it would cost a system
    // call per file read, and the opening answers that anyway.
    fs::path target = mRef;
    if (mPending && IsSafeComponent(mPendingName) && FitsNameLimit(mPendingName))
        target = mRef / PathFromName(mPendingName);
    else if (mPending)
        target.clear();
    const int fd = target.empty() ? -1 : ::open(target.c_str(), flags);
    if (fd >= 0)
    {
        if (mPending)
        {
            mRef = std::move(target);
            mPending = false;
            mPendingName = BCFString();
        }
        mUnchecked = false;
        return fd;
    }
    const int openError = errno;
    // Resolved as if asked first: a missing object, a bad name or an empty
    // reference throws what resolving throws; what stands there but cannot be
    // opened throws the opening's error.
    GetFSRef();
    BException::Throw(OSErrFromErrno(openError));
}

OSStatus BFile::OpenDataFork(int16_t permission, bool resolveAlias, bool allowInteraction)
{
    return StampedForkOp(*this, permission == kPermReadWrite ? kFileOpWriting : kFileOpOpening, [&] {
        const int flags = (permission == kPermRead ? O_RDONLY : O_RDWR) | O_CLOEXEC;
        const int fd = OpenDescriptor(flags, resolveAlias, allowInteraction);
        struct stat st;
        const bool described = ::fstat(fd, &st) == 0;
        if (!described || !S_ISREG(st.st_mode))
        {
            // A folder, a device or a pipe is no file of bytes to read as one.
            const OSStatus status = described ? kNotAFileErr : OSErrFromErrno(errno);
            ::close(fd);
            BException::Throw(status);
        }
        CloseQuietly();
        mFd = fd;
        mPosition = 0;
        mForkLength = int32_t(std::min<off_t>(st.st_size, INT32_MAX));
        mLengthUnknown = false;
        mWrittenEnd = 0;
        return kNoErr;
    });
}

OSStatus BFile::OpenDataForkToReadThrough()
{
    return StampedForkOp(*this, kFileOpOpening, [&] {
        const int fd = OpenDescriptor(O_RDONLY | O_CLOEXEC, false, false);
        CloseQuietly();
        mFd = fd;
        mPosition = 0;
        mForkLength = 0;
        mLengthUnknown = true;
        mWrittenEnd = 0;
        return kNoErr;
    });
}

void BFile::KnowLength() const
{
    if (!mLengthUnknown)
        return;
    mForkLength = LengthOfDescriptor();
    mLengthUnknown = false;
}

int32_t BFile::LengthOfDescriptor() const
{
    struct stat st;
    if (::fstat(mFd, &st) != 0)
        BException::Throw(OSErrFromErrno(errno));
    if (!S_ISREG(st.st_mode))
        BException::Throw(kNotAFileErr);
    return int32_t(std::min<off_t>(st.st_size, INT32_MAX));
}

void BFile::CloseDataFork()
{
    StampedForkOp(*this, kFileOpClosing, [&] {
        if (mFd < 0)
            BException::Throw(kRfNumErr);
        // Buffered bytes that cannot be written make the closing fail, after it.
        const OSStatus unwritten = WriteBufferedBytes();
        DropWriteBuffer();
        // The descriptor is forgotten whatever close answers: retrying a
        // failed close could close a descriptor opened since by someone else.
        const int fd = std::exchange(mFd, -1);
        const int closeError = ::close(fd) == 0 ? 0 : errno;
        BException::ThrowIfOSErr(unwritten);
        if (closeError != 0)
            BException::Throw(OSErrFromErrno(closeError));
    });
}

void BFile::OpenOrCreate(bool resolveAlias, bool allowInteraction)
{
    if (!Exists())
    {
        if (!mPending)
            SetParentAndName(GetParentFSRef(), GetName(false));
        Create();
    }
    OpenDataFork(kPermReadWrite, resolveAlias, allowInteraction);
}

OSStatus BFile::ReadAll(BVector<char>& bytes)
{
    return StampedForkOp(*this, kFileOpReading, [&] {
        bytes.clear();
        if (mFd < 0)
            BException::Throw(kRfNumErr);
        KnowLength();
        bytes.resize(mForkLength);
        mPosition = 0;
        int32_t count = bytes.size();
        return GetBytes(bytes.data(), &count);
    });
}

OSStatus BFile::ReadAll(std::unique_ptr<char[]>& bytes, int32_t& count)
{
    count = 0;
    return StampedForkOp(*this, kFileOpReading, [&] {
        bytes.reset();
        if (mFd < 0)
            BException::Throw(kRfNumErr);
        KnowLength();
        const size_t length = size_t(std::max(mForkLength, int32_t(0)));
        bytes.reset(new char[std::max<size_t>(length, 1)]);
        AdviseHugePages(bytes.get(), length);
        mPosition = 0;
        count = int32_t(length);
        return GetBytes(bytes.get(), &count);
    });
}

OSStatus BFile::ReadUpTo(BVector<char>& bytes, int32_t n)
{
    return StampedForkOp(*this, kFileOpReading, [&] {
        bytes.clear();
        if (mFd < 0)
            BException::Throw(kRfNumErr);
        KnowLength();
        bytes.resize(std::max(std::min(n, mForkLength - mPosition), int32_t(0)));
        int32_t count = bytes.size();
        return GetBytes(bytes.data(), &count);
    });
}

void BFile::WriteAll(const void* bytes, int32_t count)
{
    StampedForkOp(*this, kFileOpWriting, [&] {
        if (mFd < 0)
            BException::Throw(kRfNumErr);
        mPosition = 0;
        int32_t written = count;
        BException::ThrowIfOSErr(PutBytes(bytes, &written));
        SetLength(written);
    });
}

BCFString BFile::ReadText(int32_t n)
{
    return StampedForkOp(*this, kFileOpReading, [&] {
        if (mFd < 0)
            BException::Throw(kRfNumErr);
        KnowLength();
        std::string text(size_t(std::max(std::min(n, mForkLength), int32_t(0))), '\0');
        mPosition = 0;
        int32_t count = int32_t(text.size());
        GetBytes(text.data(), &count);
        text.resize(strnlen(text.data(), size_t(count)));
        return BCFString::FromMacRoman(text);
    });
}

void BFile::Flush()
{
    StampedForkOp(*this, kFileOpWriting, [&] {
        if (mFd < 0)
            BException::Throw(kRfNumErr);
        BException::ThrowIfOSErr(WriteBufferedBytes());
        if (::fsync(mFd) != 0)
            BException::Throw(OSErrFromErrno(errno));
    });
}

void BFile::WriteBufferRelease::operator()(char* block) const
{
    ::munmap(block, size_t(kWriteBufferBytes));
}

namespace {

// The buffer this thread keeps between buffered files. Plain values, usable at
// any time: at exit the main thread's thread-locals end before static objects
// do, and a static object's destructor may still save (the quote database's
// index). Once the owner below has ended, buffers are not kept.
thread_local char* tKeptBuffer = nullptr;
thread_local bool tKeptBufferEnded = false;

struct KeptBufferOwner
{
    ~KeptBufferOwner()
    {
        tKeptBufferEnded = true;
        if (tKeptBuffer != nullptr)
            BFile::ReleaseKeptWriteBuffer();
    }
};

} // namespace

char* BFile::TakeKeptWriteBuffer()
{
    return std::exchange(tKeptBuffer, nullptr);
}

bool BFile::KeepWriteBuffer(char* block)
{
    if (tKeptBufferEnded || tKeptBuffer != nullptr)
        return false;
    // Made with the first kept buffer, so the thread's end gives it back.
    thread_local KeptBufferOwner owner;
    (void)owner;
    if (tKeptBufferEnded)
        return false;
    tKeptBuffer = block;
    return true;
}

void BFile::BufferWrites()
{
    if (mFd < 0 || mWriteBuffer != nullptr)
        return;
    if (char* kept = TakeKeptWriteBuffer())
    {
        mWriteBuffer.reset(kept);
    }
    else
    {
        // Memory of its own rather than the allocator's: the block lives as long as
        // the thread saves, and goes back to the system when released.
        void* block = ::mmap(nullptr, size_t(kWriteBufferBytes), PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            return;
        mWriteBuffer.reset(static_cast<char*>(block));
    }
    mBuffered = 0;
    mBufferStart = mPosition;
}

void BFile::DropWriteBuffer()
{
    mBuffered = 0;
    if (mWriteBuffer == nullptr)
        return;
    if (KeepWriteBuffer(mWriteBuffer.get()))
        (void)mWriteBuffer.release();
    else
        mWriteBuffer.reset();
}

void BFile::ReleaseKeptWriteBuffer()
{
    if (char* block = TakeKeptWriteBuffer())
        WriteBufferRelease()(block);
}

OSStatus BFile::WriteBufferedBytes()
{
    if (mBuffered == 0)
        return kNoErr;
    if (mFd < 0)
        return kRfNumErr;
    int32_t done = 0;
    const OSStatus status = WriteAt(mWriteBuffer.get(), mBuffered, mBufferStart, done);
    // What was written leaves the buffer; the rest stays, so that a failure is
    // answered again rather than the bytes silently lost.
    std::memmove(mWriteBuffer.get(), mWriteBuffer.get() + done, size_t(mBuffered - done));
    mBuffered -= done;
    mBufferStart += done;
    return status;
}

OSStatus BFile::WriteAt(const char* bytes, int32_t n, int64_t offset, int32_t& done)
{
    done = 0;
    while (done < n)
    {
        const ssize_t w = ::pwrite(mFd, bytes + done, size_t(n - done), off_t(offset + done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return w < 0 ? OSErrFromErrno(errno) : kIoErr;
        done += int32_t(w);
    }
    return kNoErr;
}

OSStatus BFile::PutBuffered(const char* src, int32_t n, int32_t& done)
{
    done = 0;
    while (done < n)
    {
        // The bytes continue the buffered run or land inside it; anything else (a
        // write elsewhere, a full buffer) writes the run out and starts a new one.
        const int64_t position = int64_t(mPosition) + done;
        int64_t at = position - mBufferStart;
        if (mBuffered == 0 || at < 0 || at > mBuffered || at == kWriteBufferBytes)
        {
            if (const OSStatus status = WriteBufferedBytes(); status != kNoErr)
                return status;
            mBufferStart = position;
            at = 0;
        }
        const int32_t left = n - done;
        if (mBuffered == 0 && left >= kWriteBufferBytes)
        {
            // A block the buffer cannot hold goes straight to the file.
            int32_t written = 0;
            const OSStatus status = WriteAt(src + done, left, position, written);
            done += written;
            return status;
        }
        const int32_t take = int32_t(std::min<int64_t>(left, kWriteBufferBytes - at));
        std::memcpy(mWriteBuffer.get() + at, src + done, size_t(take));
        mBuffered = int32_t(std::max<int64_t>(mBuffered, at + take));
        done += take;
    }
    return kNoErr;
}

void BFile::Seek(int32_t offset, int32_t mode)
{
    StampedForkOp(*this, kFileOpReading, [&] {
        if (mFd < 0)
            BException::Throw(kRfNumErr);
        KnowLength();
        int64_t position = mPosition;
        if (mode == kSeekFromStart)
            position = offset;
        else if (mode == kSeekFromEnd)
            position = int64_t(mForkLength) - offset;
        else if (mode == kSeekFromCurrent)
            position = int64_t(mPosition) + offset;
        if (position < 0)
            BException::Throw(kPosErr);
        if (position > mForkLength)
            BException::Throw(kEofErr);
        mPosition = int32_t(position);
    });
}

int32_t BFile::GetPosition() const
{
    return mPosition;
}

int32_t BFile::GetLength() const
{
    KnowLength();
    return mForkLength;
}

void BFile::SetLength(int32_t length)
{
    StampedForkOp(*this, kFileOpWriting, [&] {
        if (mFd < 0)
            BException::Throw(kRfNumErr);
        BException::ThrowIfOSErr(WriteBufferedBytes());
        KnowLength();
        length = std::max(length, int32_t(0));
        if (::ftruncate(mFd, length) != 0)
            BException::Throw(OSErrFromErrno(errno));
        mForkLength = length;
        mPosition = std::min(mPosition, length);
        mWrittenEnd = std::min(mWrittenEnd, length);
    });
}

OSStatus BFile::PutBytes(const void* src, int32_t* count)
{
    const int32_t wanted = *count;
    *count = 0;
    if (wanted <= 0)
        return kNoErr;
    if (mFd < 0)
        return kRfNumErr;
    // The stream's positions are 32-bit: a file cannot grow past them.
    const int32_t room = INT32_MAX - mPosition;
    const int32_t n = std::min(wanted, room);
    const char* p = static_cast<const char*>(src);
    int32_t done = 0;
    const OSStatus written = mWriteBuffer != nullptr ? PutBuffered(p, n, done) : WriteAt(p, n, mPosition, done);
    const OSStatus status = written != kNoErr ? written : (n < wanted ? kDskFulErr : kNoErr);
    *count = done;
    mPosition += done;
    // A length not asked yet stays so: the next call that needs it asks.
    if (!mLengthUnknown)
        mForkLength = std::max(mForkLength, mPosition);
    mWrittenEnd = std::max(mWrittenEnd, mPosition);
    return status;
}

OSStatus BFile::GetBytes(void* dst, int32_t* count)
{
    const int32_t wanted = *count;
    *count = 0;
    if (wanted <= 0)
        return kNoErr;
    const int32_t from = mPosition;
    const OSStatus status = GetBytesInTwo(nullptr, 0, dst, wanted);
    *count = mPosition - from;
    return status;
}

OSStatus BFile::GetBytesInTwo(void* head, int32_t headCount, void* body, int32_t bodyCount)
{
    return GetBytesInTwo(head, headCount, body, bodyCount, INT32_MAX);
}

OSStatus BFile::GetBytesInTwo(void* head, int32_t headCount, void* body, int32_t bodyCount, int32_t least)
{
    if (mFd < 0)
        return kRfNumErr;
    // A read sees every byte written before it.
    if (const OSStatus status = WriteBufferedBytes(); status != kNoErr)
        return status;
    headCount = std::max(headCount, int32_t(0));
    bodyCount = std::max(bodyCount, int32_t(0));
    if (int64_t(headCount) + bodyCount > INT32_MAX)
        return kParamErr;
    const int32_t wanted = headCount + bodyCount;
    const int32_t enough = std::clamp(least, int32_t(0), wanted);
    int32_t done = 0;
    OSStatus status = kNoErr;
    while (done < enough)
    {
        // What is still missing: the rest of the head, then the rest of the body.
        iovec rest[2];
        int parts = 0;
        if (done < headCount)
            rest[parts++] = {static_cast<char*>(head) + done, size_t(headCount - done)};
        const int32_t bodyDone = std::max(done - headCount, int32_t(0));
        if (bodyDone < bodyCount)
            rest[parts++] = {static_cast<char*>(body) + bodyDone, size_t(bodyCount - bodyDone)};
        const ssize_t r = ::preadv(mFd, rest, parts, off_t(mPosition) + done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
        {
            status = r < 0 ? OSErrFromErrno(errno) : ShortReadStatus();
            break;
        }
        done += int32_t(r);
    }
    mPosition += done;
    return status;
}

OSStatus BFile::ShortReadStatus() const
{
    return kEofErr;
}
