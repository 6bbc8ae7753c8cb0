/*
 * Puts text, coded data and files on a QMimeData through BDragRef and reads them back. A BDragRef
 * built from the QMimeData can add flavours, while one built from the bare DragRef reads them but
 * is refused when adding.
 */
#include "ui/DragFlavors.h"

#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QMimeData>

#include <filesystem>
#include <fstream>

namespace {

constexpr OSType kToken = FourCharCode("VXtk");

class TrackingDragTest : public ::testing::Test
{
protected:
    void SetUp() override { vexil::test::EnsureApplication(); }
};

TEST_F(TrackingDragTest, TextIsReadFromTheUnicodeFlavour)
{
    QMimeData data;
    BDragRef drag(&data);
    const UniChar checked[] = {0x2713, ' ', 'o', 'k'};   // a check mark has no Mac Roman byte
    const BCFString text(checked, 4);
    // Empty text returns 0 like a success but adds no flavour, so the result alone does not tell
    // whether there is something to find.
    EXPECT_EQ(drag.AddTextFlavors(1, BCFString()), 0);
    EXPECT_FALSE(drag.FindFlavor(kFlavorUnicodeText, 1));

    EXPECT_EQ(drag.AddTextFlavors(1, text), 0);
    EXPECT_TRUE(drag.FindFlavor(kFlavorUnicodeText, 1));
    EXPECT_TRUE(drag.FindFlavor(kFlavorText, 1));
    EXPECT_EQ(BDragRef(static_cast<DragRef>(&data)).GetItemText(1).View(), text.View());

    char roman[8] = {};
    Size size = sizeof(roman);
    EXPECT_EQ(drag.GetFlavorData(1, kFlavorText, roman, &size), 0);
    // The check mark becomes a question mark in the 8-bit flavour, and size drops from the
    // buffer's 8 to the 4 bytes written.
    EXPECT_EQ(std::string(roman, size_t(size)), "? ok");
    EXPECT_EQ(drag.GetItemText(2).GetLength(), 0);
}

TEST_F(TrackingDragTest, FlavoursByCode)
{
    QMimeData data;
    BDragRef drag(&data);
    EXPECT_EQ(drag.AddFlavor(1, kToken, "abc", 3), 0);
    // The refused second add leaves the first bytes in place: the reads below still find "abc".
    EXPECT_EQ(drag.AddFlavor(1, kToken, "xyz", 3), duplicateFlavorErr);
    EXPECT_EQ(drag.AddFlavor(2, kToken, "abc", 3), badDragItemErr);
    EXPECT_EQ(BDragRef(static_cast<DragRef>(&data)).AddFlavor(1, FourCharCode("VXzz"), "a", 1), badDragRefErr);

    Size size = 0;
    // A null buffer asks for the size alone.
    EXPECT_EQ(drag.GetFlavorData(1, kToken, nullptr, &size), 0);
    EXPECT_EQ(size, 3);
    char buffer[2] = {};
    size = 2;
    // Offset 1 skips the "a", and the two bytes of room take "bc".
    EXPECT_EQ(drag.GetFlavorData(1, kToken, buffer, &size, 1), 0);
    EXPECT_EQ(std::string(buffer, size_t(size)), "bc");
    EXPECT_EQ(drag.GetFlavorData(1, FourCharCode("none"), buffer, &size), badDragFlavorErr);
    EXPECT_EQ(drag.GetItemReference(1), 1u);
    EXPECT_EQ(drag.GetItemReference(2), 0u);
}

TEST_F(TrackingDragTest, FilesAreAddedOnlyWhenTheyExist)
{
    const vexil::test::ScopedTestEnvironment environment;
    const std::filesystem::path& folder = environment.Root();
    const std::filesystem::path file = folder / "IBM";
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // added.
    std::ofstream(file) << "x";

    QMimeData data;
    BDragRef drag(&data);
    // A missing file is passed over without an error code.
    EXPECT_EQ(drag.AddFileFlavor(folder / "missing", 1), 0);
    EXPECT_FALSE(drag.FindFlavor(kFlavorFile, 1));
    EXPECT_EQ(drag.AddFileFlavor(file, 1), 0);
    EXPECT_TRUE(drag.FindFlavor(kFlavorFile, 1));
    EXPECT_EQ(drag.GetItemFiles(1), std::vector<std::filesystem::path>{file});
}

} // namespace
