/*
 * Checks how errors are raised as BException values. A table runs each conditional helper once
 * with a condition that passes and once with one that throws, and a second test follows the fields
 * of a full exception through copying and clearing.
 */
#include "foundation/BException.h"

#include <gtest/gtest.h>

#include <functional>

TEST(BException, ThrowHelpers)
{
    struct Case
    {
        const char* name;
        std::function<void()> call;
        bool throws;
        int32_t code;
    };
    const Case cases[] = {
        {"ThrowIfOSErr(0)", [] { BException::ThrowIfOSErr(0); }, false, 0},
        {"ThrowIfOSErr(-43)", [] { BException::ThrowIfOSErr(-43); }, true, -43},
        {"ThrowErrorLogged(0)", [] { ThrowErrorLogged(0); }, false, 0},
        {"ThrowErrorLogged(-50)", [] { ThrowErrorLogged(-50); }, true, -50},
        {"ThrowIfTrue(false, 5)", [] { BException::ThrowIfTrue(false, 5); }, false, 0},
        {"ThrowIfTrue(true, 5)", [] { BException::ThrowIfTrue(true, 5); }, true, 5},
        {"ThrowIfFalse(0, 98763)", [] { BException::ThrowIfFalse(0, 98763); }, true, 98763},
        {"ThrowIfFalse(2, 98763)", [] { BException::ThrowIfFalse(2, 98763); }, false, 0},
        {"ThrowIfNull(null, 7)", [] { BException::ThrowIfNull(nullptr, 7); }, true, 7},
        {"ThrowIfNull(p, 7)", [] { int x = 0; BException::ThrowIfNull(&x, 7); }, false, 0},
    };
    for (const Case& c : cases) {
        // The checks in the handler run only if something is thrown, so this flag is what reveals
        // a helper that stayed silent.
        bool thrown = false;
        try {
            c.call();
        } catch (const BException& e) {
            thrown = true;
            EXPECT_EQ(e.code, c.code) << c.name;
            EXPECT_EQ(e.operation, 0) << c.name;
            EXPECT_EQ(e.domain, 0) << c.name;
            EXPECT_FALSE(e.subjectName.IsNotEmpty()) << c.name;
        }
        EXPECT_EQ(thrown, c.throws) << c.name;
    }
}

TEST(BException, ThrowWithNameKeepsEveryFieldAndClearEmptiesThem)
{
    try {
        // The five numbers all differ, so two arguments stored in each other's place would be
        // noticed.
        BException::ThrowWithName(BCFString("Chart 1"), -43, 4, 1, 9999, 12);
        FAIL();
    } catch (BException& e) {
        EXPECT_EQ(e.GetCode(), -43);
        EXPECT_EQ(e.GetOperation(), 4);
        EXPECT_EQ(e.GetObjectKind(), 1);
        EXPECT_EQ(e.GetDomain(), 9999);
        EXPECT_EQ(e.GetExtra(), 12);
        EXPECT_EQ(e.GetSubjectName().ToUTF8(), "Chart 1");
        // Clearing the copy must leave the caught exception whole, its name included.
        BException copy = e;
        copy.Clear();
        EXPECT_EQ(copy.code + copy.operation + copy.objectKind + copy.domain + copy.extra, 0);
        EXPECT_EQ(copy.subjectName.GetLength(), 0);
        EXPECT_EQ(e.GetSubjectName().ToUTF8(), "Chart 1");
    }
}
