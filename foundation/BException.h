#pragma once
// The error every part of the system reports: a code plus what was being done,
// on what kind of object, in which domain, and the file or server concerned.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"

#include <cstdint>
#include <exception>

namespace vexil {

// Program error codes of the foundation.
inline constexpr int32_t kImproperFileType = 900001;
inline constexpr int32_t kFileFromNewerVersion = 900002;
// A file of ours that reads but does not hold what its format says (a record
// count that cannot be right): it is reported and never written over.
inline constexpr int32_t kFileDamaged = 900003;
// A value that a stored integer field cannot hold (it would wrap around).
inline constexpr int32_t kValueTooLarge = 900004;
inline constexpr int32_t kTimedOut = 94500;
inline constexpr int32_t kBufferOverflowed = 94501;
inline constexpr int32_t kNotAFolder = 98763;

// Domains.
inline constexpr int32_t kFileSystemDomain = 9999;
inline constexpr int32_t kNetworkDomain = 9888;

// Object kind in the file domain: 1 is a folder, anything else a file.
inline constexpr int32_t kObjectKindFolder = 1;

// File operations (file domain).
inline constexpr int32_t kFileOpWriting = 1;
inline constexpr int32_t kFileOpReading = 2;
inline constexpr int32_t kFileOpCreating = 3;
inline constexpr int32_t kFileOpOpening = 4;
inline constexpr int32_t kFileOpClosing = 5;
inline constexpr int32_t kFileOpDeleting = 6;
inline constexpr int32_t kFileOpResolving = 7;
inline constexpr int32_t kFileOpRenaming = 8;
inline constexpr int32_t kFileOpMoving = 9;
inline constexpr int32_t kFileOpCopying = 10;

// Network operations (network domain).
inline constexpr int32_t kNetOpCreateConnection = 1;
inline constexpr int32_t kNetOpResolveName = 2;
inline constexpr int32_t kNetOpConnect = 3;
inline constexpr int32_t kNetOpSend = 4;
inline constexpr int32_t kNetOpReceive = 5;

} // namespace vexil

class BException : public std::exception
{
public:
    // Fields not given are 0; the subject name is empty.
    BException(int32_t code = 0, int32_t operation = 0, int32_t objectKind = 0, int32_t domain = 0,
               int32_t extra = 0);

    int32_t GetCode() const { return code; }
    int32_t GetOperation() const { return operation; }
    int32_t GetObjectKind() const { return objectKind; }
    int32_t GetDomain() const { return domain; }
    int32_t GetExtra() const { return extra; }
    const BCFString& GetSubjectName() const { return subjectName; }

    // All numbers 0, the name empty (empties a kept copy).
    void Clear();

    // Always throws a BException with these fields.
    [[noreturn]] static void Throw(int32_t code, int32_t operation = 0, int32_t objectKind = 0,
                                   int32_t domain = 0, int32_t extra = 0);
    // Always throws, with the file, folder or server name.
    [[noreturn]] static void ThrowWithName(const BCFString& name, int32_t code, int32_t operation = 0,
                                           int32_t objectKind = 0, int32_t domain = 0, int32_t extra = 0);
    // Throws code = status when status is not 0.
    static void ThrowIfOSErr(OSStatus status);
    // Throws code when p is null.
    static void ThrowIfNull(const void* p, int32_t code);
    // Throws code when flag is 0.
    static void ThrowIfFalse(int32_t flag, int32_t code);
    // Throws code when flag is true.
    static void ThrowIfTrue(bool flag, int32_t code);

    int32_t code = 0;
    int32_t operation = 0;
    int32_t objectKind = 0;
    int32_t domain = 0;
    int32_t extra = 0;
    BCFString subjectName;
};

// The status check used around platform calls: throws BException(code) when
// code is not 0.
void ThrowErrorLogged(int32_t code);
