#pragma once
// The fixture of the file-database editor action tests: a quote database
// context, a recording alert seam, a memory clipboard, a fake window and its
// undo stack, with two sample items of each kind.

#include "quotes/HolidayActions.h"
#include "quotes/MappingActions.h"

#include "foundation/AlertSeam.h"
#include "foundation/BActionUndoer.h"
#include "foundation/ClipboardSeam.h"
#include "tests/quotes/FakeEditorHost.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace vexil::test {

inline constexpr uint32_t kJan1 = 3786912000u;   // 2024-01-01
inline constexpr uint32_t kJul4 = 3802896000u;   // 2024-07-04

// Two items of each kind, and the file contents as the database holds them.
template <class Kind>
struct Samples;

template <>
struct Samples<HolidayEditorKind>
{
    static CHoliday First() { return CHoliday(BDate(kJan1), "New Year"); }
    static CHoliday Second() { return CHoliday(BDate(kJul4), "Independence"); }
    static void Put(CHolidaysDBRec& file, const CHoliday& item) { file.holidays.Insert(item); }
    static BVector<CHoliday> Items(const BCFString& file) { return HolidayEditorKind::GetItemsOf(file); }
};

template <>
struct Samples<MappingEditorKind>
{
    static CTickerMappingRec First() { return CTickerMappingRec("IBMX", "IBM", int16_t(1)); }
    static CTickerMappingRec Second() { return CTickerMappingRec("SPX", "$SPX", int16_t(3)); }
    static void Put(CTickerMappingDBRec& file, const CTickerMappingRec& item) { file.mappings.Insert(item); }
    static BVector<CTickerMappingRec> Items(const BCFString& file) { return MappingEditorKind::GetItemsOf(file); }
};

template <class Kind>
class EditorActionsTest : public QuoteDatabaseTest
{
protected:
    using Item = typename Kind::Item;
    using S = Samples<Kind>;

    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        SetAlertSeam(&mAlerts);
        SetClipboard(&mClipboard);
    }
    void TearDown() override
    {
        mUndoer.DeleteActionsFrom(0);
        SetClipboard(nullptr);
        SetAlertSeam(nullptr);
        QuoteDatabaseTest::TearDown();
    }

    void MakeFile(const char* name, std::initializer_list<Item> items = {})
    {
        typename Kind::File file;
        file.name = BCFString(name);
        for (const Item& item : items)
            S::Put(file, item);
        Kind::AddFile(file, false, nullptr, nullptr);
    }
    std::vector<std::string> FileNames()
    {
        BVector<BCFStringMut> names;
        Kind::GetFileNames(names);
        std::vector<std::string> out;
        for (const BCFStringMut& name : names)
            out.push_back(name.ToUTF8());
        return out;
    }
    void SelectFile(const char* name) { mHost.selectedFiles = BVector<BCFStringMut>({BCFStringMut(name)}, 1); }
    // The window's way: failures stay with the action and the stack.
    void Add(BAction* action) { mUndoer.AddAction(action, false, false); }
    int32_t StackSize() { return mUndoer.GetActions().GetCount(); }

    RecordingAlertSeam mAlerts;
    MemoryClipboard mClipboard;
    FakeEditorHost<Kind> mHost;
    BActionUndoer mUndoer;
};

} // namespace vexil::test
