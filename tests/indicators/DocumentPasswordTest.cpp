// Document passwords: what is stored, and what verifies against it.
#include "indicators/DocumentPassword.h"

#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "foundation/FileDamage.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>
#include <vector>

namespace {

// Checks the text slot that stands for a document password and the DocumentPassword object that
// reads and writes it. A verifier slot is the prefix $vxp1$, an iteration count, a Base64 salt and
// a Base64 hash, parted by dollar signs. The tests make one with MakePasswordVerifier, cut it
// apart or swap one part, and pass the result to VerifyPassword, SetFromSlot or StreamIn. A
// damaged slot fails in two ways: VerifyPassword returns false, while reading it throws.
std::vector<unsigned char> Decode(const std::string& b64)
{
    std::vector<unsigned char> out(b64.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(b64.data()), int(b64.size()));
    // EVP_DecodeBlock counts padding as zero bytes, so one byte is cut for each equals sign: a
    // 16-byte salt is 24 characters ending in two of them, which decode to 18 bytes, less 2.
    out.resize(size_t(n) - (b64.ends_with("==") ? 2 : b64.ends_with("=") ? 1 : 0));
    return out;
}

TEST(DocumentPasswordTest, SlotHoldsAVerifierNeverTheText)
{
    const BCFString slot = vexil::MakePasswordVerifier(BCFString("Sesame"));
    const std::string text = slot.ToUTF8();
    ASSERT_TRUE(text.starts_with("$vxp1$200000$")) << text;
    EXPECT_EQ(text.find("Sesame"), std::string::npos);
    // The prefix and the count 200000 with its dollar sign take 13 characters, so the salt starts
    // at index 13. Base64 has no dollar sign, so the next one must be the salt's end.
    const size_t saltEnd = text.find('$', 13);
    ASSERT_NE(saltEnd, std::string::npos);
    EXPECT_EQ(Decode(text.substr(13, saltEnd - 13)).size(), 16u);
    EXPECT_EQ(Decode(text.substr(saltEnd + 1)).size(), 32u);

    // The hashed slot and the older scrambled slot verify the same way.
    const BCFString scrambled = BCFString("Sesame").Scramble();
    for (const BCFString& stored : {slot, scrambled}) {
        EXPECT_TRUE(vexil::VerifyPassword(BCFString("Sesame"), stored));
        EXPECT_TRUE(vexil::VerifyPassword(BCFString("sESAME"), stored));
        EXPECT_FALSE(vexil::VerifyPassword(BCFString("Sesam"), stored));
        EXPECT_FALSE(vexil::VerifyPassword(BCFString(""), stored));
    }
    // An empty slot means no password, and even the empty text does not verify against it.
    EXPECT_FALSE(vexil::VerifyPassword(BCFString(""), BCFString("")));
    EXPECT_EQ(vexil::MakePasswordVerifier(BCFString("")).GetLength(), 0);
}

TEST(DocumentPasswordTest, MalformedVerifiersVerifyNothing)
{
    const std::string good = vexil::MakePasswordVerifier(BCFString("pw")).ToUTF8();
    const size_t saltEnd = good.find('$', 13);
    // The salt and hash stay as written, so the cases that add this tail differ from a good
    // verifier in the count alone.
    const std::string tail = good.substr(13);
    // In order: a bare prefix, a count of 0, one too large for 32 bits, one with a letter in
    // front, a hash of 3 bytes, an empty salt, then counts just below the range, just above it and
    // far above it.
    for (const std::string& bad : {std::string("$vxp1$"), "$vxp1$0$" + tail, "$vxp1$99999999999$" + tail,
                                   "$vxp1$x200000$" + tail, good.substr(0, saltEnd) + "$AAAA",
                                   "$vxp1$200000$$" + good.substr(saltEnd + 1), "$vxp1$99999$" + tail,
                                   "$vxp1$1000001$" + tail, "$vxp1$10000000$" + tail}) {
        EXPECT_FALSE(vexil::VerifyPassword(BCFString("pw"), BCFString::FromUTF8(bad))) << bad;
        vexil::DocumentPassword read;
        EXPECT_THROW(read.SetFromSlot(BCFString::FromUTF8(bad)), BException) << bad;
    }
}

// A salt or a hash of another size than the writer makes (16 and 32 bytes) is a
// damaged lock: refused as it is read, and it verifies nothing.
TEST(DocumentPasswordTest, AVerifierWithASaltOrHashOfAnotherSizeIsADamagedLock)
{
    const std::string good = vexil::MakePasswordVerifier(BCFString("pw")).ToUTF8();
    const size_t saltEnd = good.find('$', 13);
    const std::string hash = good.substr(saltEnd + 1);
    const auto base64 = [](size_t n) {
        const std::vector<unsigned char> bytes(n, 0x5A);
        // Base64 takes 4 characters for each started group of 3 bytes: 16 bytes make 6 groups, so
        // 24 characters. EVP_EncodeBlock also writes a closing zero, which falls on the string's
        // own terminator.
        std::string out(4 * ((n + 2) / 3), '\0');
        out.resize(size_t(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), int(n))));
        return out;
    };
    const struct
    {
        size_t salt;
        size_t hash;
        bool reads;
    } cases[] = {{1, 32, false}, {15, 32, false}, {16, 32, true}, {17, 32, false}, {768, 32, false},
                 {16, 31, false}, {16, 33, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.salt) + " " + std::to_string(c.hash));
        // The made-up salt is not the one the hash was computed with, so the row of 16 and 32
        // bytes shows only that the slot reads, not that the password verifies.
        const std::string slot = "$vxp1$200000$" + base64(c.salt) + "$" + (c.hash == 32 ? hash : base64(c.hash));
        vexil::DocumentPassword read;
        int32_t code = 0;
        try {
            read.SetFromSlot(BCFString::FromUTF8(slot));
        } catch (const BException& e) {
            code = e.GetCode();
        }
        EXPECT_EQ(code, c.reads ? 0 : vexil::kPasswordLockDamaged);
        if (!c.reads)
        {
            EXPECT_FALSE(vexil::VerifyPassword(BCFString("pw"), BCFString::FromUTF8(slot)));
        }
    }
}

// A stored verifier is read only with 100,000 to 1,000,000 iterations; any other
// verifier is a damaged lock, refused as it is read and before any hashing.
TEST(DocumentPasswordTest, AVerifierOutOfRangeIsADamagedLock)
{
    const std::string good = vexil::MakePasswordVerifier(BCFString("pw")).ToUTF8();
    const std::string tail = good.substr(13);
    const struct
    {
        const char* iterations;
        bool reads;
    } cases[] = {{"99999", false}, {"100000", true}, {"1000000", true}, {"1000001", false}, {"10000000", false}};
    // The rows stand on both sides of each limit. They go through StreamIn, where the size tests
    // above use SetFromSlot.
    for (const auto& c : cases) {
        BVectorStream stream;
        BCFString::FromUTF8("$vxp1$" + std::string(c.iterations) + "$" + tail).StreamOut(stream);
        stream.SetPosition(0);
        vexil::DocumentPassword read;
        int32_t code = 0;
        try {
            read.StreamIn(stream);
        } catch (const BException& e) {
            code = e.GetCode();
        }
        EXPECT_EQ(code, c.reads ? 0 : vexil::kPasswordLockDamaged) << c.iterations;
        // A refused slot must leave the object without a password, not half filled.
        EXPECT_EQ(read.IsEmpty(), !c.reads) << c.iterations;
    }
}

TEST(DocumentPasswordTest, StreamedPasswords)
{
    vexil::DocumentPassword password;
    // Set holds a plain text, so each StreamOut below makes its own verifier; the two streams
    // differ, yet both must accept the same password.
    password.Set(BCFString("Open Sesame"));
    BVectorStream a;
    BVectorStream b;
    password.StreamOut(a);
    password.StreamOut(b);
    EXPECT_FALSE(a.GetData().IsEqual(b.GetData()));   // a fresh salt each write
    for (BVectorStream* s : {&a, &b}) {
        s->SetPosition(0);
        vexil::DocumentPassword read;
        read.StreamIn(*s);
        EXPECT_TRUE(read.Verify(BCFString("open sesame")));
        EXPECT_FALSE(read.Verify(BCFString("open")));
        // A verifier read is written back as it was.
        EXPECT_TRUE(vexil::IsPasswordVerifier(read.MakeSlot()));
    }

    // A scrambled slot is read back to its text and saved next time as a verifier.
    BVectorStream legacy;
    BCFString("Old").Scramble().StreamOut(legacy);
    legacy.SetPosition(0);
    vexil::DocumentPassword old;
    old.StreamIn(legacy);
    EXPECT_TRUE(old.Verify(BCFString("OLD")));
    const BCFString slot = old.MakeSlot();
    EXPECT_TRUE(vexil::IsPasswordVerifier(slot));
    EXPECT_TRUE(vexil::VerifyPassword(BCFString("old"), slot));

    // No password: an empty slot (the int32 count 0).
    vexil::DocumentPassword none;
    BVectorStream empty;
    none.StreamOut(empty);
    EXPECT_EQ(empty.GetLength(), 4);
    EXPECT_TRUE(none.IsEmpty());
}

} // namespace
