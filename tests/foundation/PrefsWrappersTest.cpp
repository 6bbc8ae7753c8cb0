#include "foundation/LCFBoolean.h"
#include "foundation/LCFData.h"
#include "foundation/LCFNumber.h"
#include "foundation/cf_exception.h"

#include <gtest/gtest.h>

using vexil::PrefRef;
using vexil::PrefValue;

TEST(PrefsWrappers, HoldingAndReplacingShareTheValue)
{
    {
        LCFObject empty;
        EXPECT_FALSE(empty.GetRef());
    }
    PrefRef value = std::make_shared<const PrefValue>(1);
    LCFObject owner(value);
    EXPECT_EQ(value.use_count(), 2);
    owner.SetRef(value);
    EXPECT_EQ(value.use_count(), 2);
    owner.SetRef(nullptr);
    EXPECT_EQ(value.use_count(), 1);
}

TEST(PrefsWrappers, NumbersKeepTheirValueAtEveryWidth)
{
    int16_t s = 0;
    EXPECT_TRUE(LCFNumber(int16_t(-1)).GetValue(s));
    EXPECT_EQ(s, -1);
    char c = 0;
    EXPECT_TRUE(LCFNumber(char(-56)).GetValue(c));
    EXPECT_EQ(c, char(-56));
    int64_t big = 0;
    EXPECT_TRUE(LCFNumber(int64_t(1) << 40).GetValue(big));
    EXPECT_EQ(big, int64_t(1) << 40);
    double d = 0;
    EXPECT_TRUE(LCFNumber(2.5).GetValue(d));
    EXPECT_EQ(d, 2.5);
    int32_t none = 7;
    EXPECT_FALSE(LCFNumber(PrefRef()).GetValue(none));
    EXPECT_EQ(none, 7);
}

TEST(PrefsWrappers, BooleansShareOneValueEach)
{
    EXPECT_EQ(LCFBoolean(true).GetRef(), LCFBoolean::True());
    EXPECT_EQ(LCFBoolean(false).GetRef(), LCFBoolean::False());
    EXPECT_TRUE(*LCFBoolean::True()->GetBoolean());
    EXPECT_FALSE(*LCFBoolean::False()->GetBoolean());
}

TEST(PrefsWrappers, DataChecksCreationAndKind)
{
    LCFData data("\x01\x02", 2);
    EXPECT_EQ(*data.GetRef()->GetData(), (vexil::PrefBytes{1, 2}));
    EXPECT_THROW(LCFData(nullptr, 1), cf_bad_create);
    EXPECT_THROW(LCFData("x", -1), cf_bad_create);
    EXPECT_THROW(LCFData(std::make_shared<const PrefValue>(1)), cf_bad_type);

    PrefRef held = data.GetRef();
    EXPECT_THROW(data.SetRef(std::make_shared<const PrefValue>("text")), cf_bad_type);
    EXPECT_EQ(data.GetRef(), held);
}
