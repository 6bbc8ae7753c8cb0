// The preference form of BFingerprintedFileRef: one key per field, each a
// caller's prefix followed by a fixed suffix. The two dates are not kept.

#include "foundation/BFingerprintedFileRef.h"

#include "foundation/BUPrefs.h"

namespace
{
// Saving and loading both build their keys here, so a suffix must be spelled alike in both methods
// or its field will not be found again.
BCFString Key(const BCFString& prefix, const char* suffix)
{
    return prefix + BCFString(suffix);
}
} // namespace

void BFingerprintedFileRef::SaveToPrefs(const BCFString& keyPrefix) const
{
    BUPrefs::SaveULong(Key(keyPrefix, "FingerprintedRefCreator"), header.creator);
    BUPrefs::SaveULong(Key(keyPrefix, "FingerprintedRefFileType"), header.fileType);
    BUPrefs::SaveLong(Key(keyPrefix, "FingerprintedRefVersion"), header.version);
    // The unsigned fingerprint is stored as a signed number with the same 64 bits: one with all
    // bits set is written as -1, and the cast in LoadFromPrefs turns it back.
    BUPrefs::SaveLongLong(Key(keyPrefix, "FingerprintedRefFingerprint"), int64_t(header.fingerprint));
    BUPrefs::SaveStHandle(Key(keyPrefix, "FingerprintedRefAlias"), alias);
    BUPrefs::SaveString(Key(keyPrefix, "FingerprintedRefFilename"), fileName);
    BUPrefs::SaveStringArray(Key(keyPrefix, "FingerprintedRefPath"), path);
}

void BFingerprintedFileRef::LoadFromPrefs(const BCFString& keyPrefix)
{
    // Clearing has to come before the loads, as it would otherwise wipe what they brought in.
    Clear();
    BUPrefs::LoadULong(Key(keyPrefix, "FingerprintedRefCreator"), header.creator);
    BUPrefs::LoadULong(Key(keyPrefix, "FingerprintedRefFileType"), header.fileType);
    BUPrefs::LoadLong(Key(keyPrefix, "FingerprintedRefVersion"), header.version);
    // Loaded through a signed temporary and copied only when the load reports success; otherwise
    // the field stays as Clear left it.
    int64_t fingerprint = 0;
    if (BUPrefs::LoadLongLong(Key(keyPrefix, "FingerprintedRefFingerprint"), fingerprint))
        header.fingerprint = uint64_t(fingerprint);
    BUPrefs::LoadStHandle(Key(keyPrefix, "FingerprintedRefAlias"), alias);
    BUPrefs::LoadString(Key(keyPrefix, "FingerprintedRefFilename"), fileName);
    BUPrefs::LoadStringArray(Key(keyPrefix, "FingerprintedRefPath"), path);
}

// Works on a temporary that ends with the call, so this method itself saves nothing back under the
// prefix.
Handle BFingerprintedFileRef::LoadAndLocate(const BCFString& keyPrefix, const std::filesystem::path& root)
{
    BFingerprintedFileRef ref;
    ref.LoadFromPrefs(keyPrefix);
    return ref.GetAliasHandle(root, kLocateSearch);
}

void BFingerprintedFileRef::ConvertFlattenedToPrefs(Handle aliasData, const BCFString& keyPrefix,
                                                    const std::filesystem::path& root)
{
    BFingerprintedFileRef(aliasData, root).SaveToPrefs(keyPrefix);
}
