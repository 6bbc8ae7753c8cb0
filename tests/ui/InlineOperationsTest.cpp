/*
 * Checks the inherited answers of a view and a document, and how an event's parameters come back
 * when read by width. No window is shown: each object is built on the stack and queried directly.
 */
#include "foundation/BException.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BDocument.h"
#include "ui/BViewController.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

using InlineOperationsTest = vexil::test::TestEnvironment;

class PlainDocument : public BDocument
{
public:
    OSType GetKind() override { return FourCharCode("PDok"); }
};

// The one-line operations every subclass inherits answer as the base defines them.
TEST_F(InlineOperationsTest, BaseAnswers)
{
    vexil::test::EnsureApplication();

    BViewController view;
    EXPECT_EQ(view.GetViewKind(), 1u);
    EXPECT_EQ(view.GetUserValue(), 0);
    view.SetUserValue(-7);
    EXPECT_EQ(view.GetUserValue(), -7);

    PlainDocument document;
    EXPECT_EQ(document.GetFileHandle(), nullptr);  // untitled: no file
    EXPECT_TRUE(document.HasEmptyText());
    document.SetText(BCFString("note"));
    EXPECT_FALSE(document.HasEmptyText());
    EXPECT_EQ(document.GetText().ToUTF8(), "note");
}

TEST_F(InlineOperationsTest, FourAndTwoByteParameters)
{
    BCarbonEvent event(FourCharCode("CRVN"), 1);
    event.SetUInt32Param(FourCharCode("wide"), 0x01020304u);
    // Read back as an unsigned 16-bit value, -2 is 0x10000 - 2 = 0xFFFE.
    event.SetShortParam(FourCharCode("shrt"), -2);
    EXPECT_EQ(event.GetParam32(FourCharCode("wide"), FourCharCode("magn")), 0x01020304u);
    EXPECT_EQ(event.GetParam16(FourCharCode("shrt"), FourCharCode("shor")), 0xFFFEu);
    // A try block rather than EXPECT_THROW, because the exception's code is checked as well as its
    // type.
    try {
        event.GetParam32(FourCharCode("none"), FourCharCode("magn"));
        FAIL() << "an absent parameter must throw";
    } catch (const BException& e) {
        EXPECT_EQ(e.code, eventParameterNotFoundErr);
    }
}

} // namespace
