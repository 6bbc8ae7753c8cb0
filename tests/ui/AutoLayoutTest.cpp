/*
 * Checks how a child's control id decides what happens to it when its window changes size. The
 * rule is tried first as a plain function from an id and the growth to four changes, then on real
 * widgets through ApplyAutoLayout. Only the second part needs an application object, which must
 * exist before the first QWidget is made.
 */
#include "ui/BAutoLayout.h"

#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace vexil::test {
namespace {

TEST(AutoLayoutTest, RuleOfEachIdRange)
{
    // Window grows by 30 wide and 20 tall.
    struct Case { int32_t id; AutoLayoutMove expected; };
    // Ids on both sides of a range's end catch a limit that is off by one: 2999 still moves 30
    // right, while 3000 moves 20 down. A negative id has no rule, so -2500 does not act like 2500.
    const Case cases[] = {
        {1999, {0, 0, 0, 0}},      {2000, {30, 0, 0, 0}},     {2500, {30, 0, 0, 0}},
        {2999, {30, 0, 0, 0}},     {3000, {0, 20, 0, 0}},     {4000, {30, 20, 0, 0}},
        {4999, {30, 20, 0, 0}},    {5000, {0, 0, 0, 0}},      {9999, {0, 0, 0, 0}},
        {10000, {0, 0, 30, 0}},    {11000, {0, 0, 0, 20}},    {12999, {0, 0, 30, 20}},
        {13500, {0, 0, 0, 0}},     {14000, {0, 20, 30, 0}},   {15999, {30, 0, 0, 20}},
        {16000, {0, 0, 0, 0}},     {-2500, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const AutoLayoutMove m = AutoLayoutRule(c.id, 30, 20);
        EXPECT_EQ(m.dx, c.expected.dx) << c.id;
        EXPECT_EQ(m.dy, c.expected.dy) << c.id;
        EXPECT_EQ(m.dWidth, c.expected.dWidth) << c.id;
        EXPECT_EQ(m.dHeight, c.expected.dHeight) << c.id;
    }
    // Child views of a view controller carry 900000 more.
    EXPECT_EQ(AutoLayoutRule(902000, 30, 20, kChildViewIdOffset).dx, 30);
    // With the offset given, a plain 2000 is in no moving range.
    EXPECT_EQ(AutoLayoutRule(2000, 30, 20, kChildViewIdOffset).dx, 0);
}

TEST(AutoLayoutTest, MovesDirectChildrenOnly)
{
    test::EnsureApplication();
    QWidget root;
    root.resize(300, 200);
    auto* moving = new QWidget(&root);
    moving->setGeometry(10, 10, 50, 20);
    SetControlId(moving, 4000);
    auto* inner = new QWidget(moving);
    inner->setGeometry(1, 1, 5, 5);
    SetControlId(inner, 2000);   // moves with its parent, no rule of its own
    auto* still = new QWidget(&root);
    still->setGeometry(10, 40, 50, 20);
    SetControlId(still, 1999);

    ApplyAutoLayout(&root, 30, 20);
    // The position grows by 30 and 20 and the size stays; the inner widget's place is relative to
    // its parent, so it reads the same.
    EXPECT_EQ(moving->geometry(), QRect(40, 30, 50, 20));
    EXPECT_EQ(inner->geometry(), QRect(1, 1, 5, 5));
    EXPECT_EQ(still->geometry(), QRect(10, 40, 50, 20));
}

} // namespace
} // namespace vexil::test
