#pragma once
// The password that locks a formula document (a trading system, a custom
// indicator). Documents store a verifier, never the text:
//     $vxp1$<iterations>$<salt base64>$<hash base64>
// PBKDF2-HMAC-SHA256 over the case-folded UTF-8 text (the password sheets compare
// ignoring case). A non-empty stored slot without the marker is the older
// scrambled form; it is still read and verified, and the next save replaces it
// by a verifier. An empty password is an empty slot.

#include "foundation/BCFString.h"

#include <cstdint>

class BStream;

namespace vexil {

inline constexpr int32_t kPasswordIterations = 200000;
inline constexpr int32_t kPasswordSaltBytes = 16;
inline constexpr int32_t kPasswordHashBytes = 32;

// A new verifier of password (a fresh random salt each call); "" for "".
// Throws BException when the system's random source fails.
BCFString MakePasswordVerifier(const BCFString& password);
// True when slot starts with the verifier marker.
bool IsPasswordVerifier(const BCFString& slot);
// True when typed is the password of slot, case ignored: a verifier is
// recomputed with its own salt and iterations; any other non-empty slot is the
// scrambled form. An empty or malformed slot verifies nothing.
bool VerifyPassword(const BCFString& typed, const BCFString& slot);

// A document's password in memory: the clear text when this session knows it
// (typed into the sheet, or recovered from a scrambled slot), else the verifier
// read from the document.
class DocumentPassword
{
public:
    // The text the user chose ("" removes the password).
    void Set(const BCFString& text);
    bool IsEmpty() const { return mText.GetLength() == 0 && mSlot.GetLength() == 0; }
    // True when typed is this password (case ignored).
    bool Verify(const BCFString& typed) const;
    // The slot to store: a new verifier of a known text, else the verifier read.
    BCFString MakeSlot() const;
    // Takes a stored slot: a verifier is kept as it is; a scrambled slot gives
    // back its text. A verifier that does not read (an iteration count outside
    // 100,000 to 1,000,000 included) throws kPasswordLockDamaged.
    void SetFromSlot(const BCFString& slot);

    // The slot as a string in the stream form (int32 byte count, UTF-8).
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

private:
    BCFString mText;
    BCFString mSlot;
};

} // namespace vexil
