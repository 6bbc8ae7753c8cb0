#include "indicators/DocumentPassword.h"

#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/FileDamage.h"
#include "foundation/Handles.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace vexil {
namespace {

constexpr std::string_view kMarker = "$vxp1$";

// A stored verifier outside this range is a damaged lock: a crafted document
// cannot make one check cost seconds, nor a weak count pass for a sound one.
constexpr int32_t kMinStoredIterations = 100000;
constexpr int32_t kMaxStoredIterations = 1000000;

// The fuzz build sets a small count of its own, so a round trip that turns an
// older scrambled slot into a verifier stays fast.
#ifdef VEXIL_PASSWORD_ITERATIONS
constexpr int32_t kMadeIterations = VEXIL_PASSWORD_ITERATIONS;
#else
constexpr int32_t kMadeIterations = kPasswordIterations;
#endif

// The sheets compare passwords ignoring case, so the hash is taken over the
// text folded the way those comparisons fold it.
std::string FoldedUTF8(const BCFString& text)
{
    const std::u16string_view v = text.View();
    std::u16string folded;
    folded.reserve(v.size());
    for (size_t i = 0; i < v.size();) {
        UChar32 cp;
        U16_NEXT(v.data(), i, v.size(), cp);
        const UChar32 f = u_foldCase(cp, U_FOLD_CASE_DEFAULT);
        if (f <= 0xFFFF) {
            folded.push_back(char16_t(f));
        } else {
            folded.push_back(U16_LEAD(f));
            folded.push_back(U16_TRAIL(f));
        }
    }
    return BCFString(std::move(folded)).ToUTF8();
}

std::vector<unsigned char> Derive(const std::string& folded, const std::vector<unsigned char>& salt,
                                  int32_t iterations)
{
    std::vector<unsigned char> hash(kPasswordHashBytes);
    if (PKCS5_PBKDF2_HMAC(folded.data(), int(folded.size()), salt.data(), int(salt.size()), iterations,
                          EVP_sha256(), int(hash.size()), hash.data()) != 1)
        BException::Throw(kMemFullErr);
    return hash;
}

std::string Base64(const std::vector<unsigned char>& bytes)
{
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), int(bytes.size()));
    out.resize(size_t(n));
    return out;
}

// Padded base64 of a whole number of quanta; nothing else is accepted.
bool FromBase64(std::string_view text, std::vector<unsigned char>& bytes)
{
    if (text.empty() || text.size() % 4 != 0 || text.size() > 1024)
        return false;
    bytes.assign(text.size() / 4 * 3, 0);
    const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (n < 0)
        return false;
    size_t padding = 0;
    if (text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    bytes.resize(size_t(n) - padding);
    return true;
}

struct ParsedVerifier
{
    int32_t iterations = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;
};

bool ParseVerifier(const std::string& slot, ParsedVerifier& out)
{
    if (slot.compare(0, kMarker.size(), kMarker) != 0)
        return false;
    std::string_view rest = std::string_view(slot).substr(kMarker.size());
    const size_t a = rest.find('$');
    if (a == std::string_view::npos)
        return false;
    const size_t b = rest.find('$', a + 1);
    if (b == std::string_view::npos)
        return false;
    const std::string_view iterations = rest.substr(0, a);
    const auto [end, ec] = std::from_chars(iterations.data(), iterations.data() + iterations.size(), out.iterations);
    if (ec != std::errc() || end != iterations.data() + iterations.size() || out.iterations < kMinStoredIterations ||
        out.iterations > kMaxStoredIterations)
        return false;
    // A salt or hash of another size than the writer makes is damage.
    return FromBase64(rest.substr(a + 1, b - a - 1), out.salt) && out.salt.size() == size_t(kPasswordSaltBytes) &&
           FromBase64(rest.substr(b + 1), out.hash) && out.hash.size() == size_t(kPasswordHashBytes);
}

} // namespace

BCFString MakePasswordVerifier(const BCFString& password)
{
    if (password.GetLength() == 0)
        return BCFString();
    std::vector<unsigned char> salt(kPasswordSaltBytes);
    if (RAND_bytes(salt.data(), int(salt.size())) != 1)
        BException::Throw(kMemFullErr);
    const std::vector<unsigned char> hash = Derive(FoldedUTF8(password), salt, kMadeIterations);
    std::string slot(kMarker);
    slot += std::to_string(kMadeIterations);
    slot += '$';
    slot += Base64(salt);
    slot += '$';
    slot += Base64(hash);
    return BCFString::FromUTF8(slot);
}

bool IsPasswordVerifier(const BCFString& slot)
{
    return slot.ToUTF8().starts_with(kMarker);
}

bool VerifyPassword(const BCFString& typed, const BCFString& slot)
{
    if (slot.GetLength() == 0)
        return false;
    const std::string bytes = slot.ToUTF8();
    if (!bytes.starts_with(kMarker))
        return typed.IsEqual(slot.Unscramble(), false) && typed.GetLength() != 0;
    ParsedVerifier parsed;
    if (!ParseVerifier(bytes, parsed))
        return false;
    const std::vector<unsigned char> hash = Derive(FoldedUTF8(typed), parsed.salt, parsed.iterations);
    return CRYPTO_memcmp(hash.data(), parsed.hash.data(), hash.size()) == 0;
}

void DocumentPassword::Set(const BCFString& text)
{
    mText = text;
    mSlot = BCFString();
}

bool DocumentPassword::Verify(const BCFString& typed) const
{
    if (mText.GetLength() != 0)
        return typed.IsEqual(mText, false);
    return VerifyPassword(typed, mSlot);
}

BCFString DocumentPassword::MakeSlot() const
{
    return mText.GetLength() != 0 ? MakePasswordVerifier(mText) : mSlot;
}

void DocumentPassword::SetFromSlot(const BCFString& slot)
{
    if (IsPasswordVerifier(slot)) {
        // A verifier that does not read, its iteration count out of range
        // included, is refused before any hashing: the document cannot open.
        ParsedVerifier parsed;
        if (!ParseVerifier(slot.ToUTF8(), parsed))
            BException::Throw(kPasswordLockDamaged);
        mText = BCFString();
        mSlot = slot;
    } else {
        mText = slot.Unscramble();
        mSlot = BCFString();
    }
}

void DocumentPassword::StreamOut(BStream& stream) const
{
    MakeSlot().StreamOut(stream);
}

void DocumentPassword::StreamIn(BStream& stream)
{
    SetFromSlot(BCFString::StreamInCFString(stream));
}

} // namespace vexil
