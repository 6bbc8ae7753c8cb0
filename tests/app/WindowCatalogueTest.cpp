// The catalogue of every window, sheet, dialog and alert a user reaches: each entry
// opens and shows, and every form of the interface files is made on the way to one
// of them or named with the reason it is not.
#include "app/ApplicationParts.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/WindowCatalogue.h"
#include "ui/BNibRegistry.h"
#include "ui/NavDialogScript.h"

#include <QString>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace vexil::test {
namespace {

// Forms no entry of the catalogue makes, each with the reason; "file/form", lower case.
const std::map<std::string, const char*> kFormsNotInTheCatalogue = {
    {"dial data/dial data progress", "the download session's progress: a session needs a download peer (the download "
                                     "window suites open it against their fake peer)"},
    {"dial data/dial data results", "the download session's report, shown when a session ends"},
    {"hqdq doc/dq doc", "a maker's quote order file opened; only in the maker's installation"},
    {"system test/test progress", "shown while a system test runs, from Run Test or the results' Update"},
    {"trading system/password filter", "a password-locked custom indicator, scan or trading system opened"},
    {"uti progress/uti progress", "shown while an import runs, from the import window's Start Import"},
    {"uti progress/uti progress create quote file",
     "asked during an import when a line names a security the database does not know"},
    {"uti results/uti results", "the import's report, shown when an import ends"},
};

// Files whose other forms are panes of one window or sheet, shown as a user
// chooses them there: a pane not made on the way to the window is named here.
const std::map<std::string, const char*> kPanesOf = {
    {"chart inspector", "a pane of the chart inspector, shown for the kind of chart item selected in a chart"},
    {"portfolio columns", "a pane of the Portfolio Columns sheet, shown for the column kind chosen in its pop-up"},
    {"preferences", "a pane of the Preferences window, shown by its toolbar item"},
    {"system test", "a pane of the system test window, shown by its tab or its scope pop-up"},
    {"batch ticker selection", "a pane of the ticker selection sheet, shown by its tab"},
    {"portfolio format", "the Format sheet's further titles, shown by its disclosure button"},
    {"portfolio trade data", "the trade data sheet's custom values, shown for a portfolio with custom columns"},
};

const char* PaneReason(const std::string& form)
{
    const auto found = kPanesOf.find(form.substr(0, form.find('/')));
    return found == kPanesOf.end() ? nullptr : found->second;
}

std::string FormKey(const BCFString& file, const BCFString& form)
{
    return QString::fromStdString(file.ToUTF8() + "/" + form.ToUTF8()).toLower().toStdString();
}

class WindowCatalogueTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
    }

    void TearDown() override
    {
        SetNibWindowObserver(nullptr);
        CloseEveryCatalogueWindow(*mApp);
        AppTest::TearDown();
    }

    // File dialogs and save questions show nothing and wait here.
    NavDialogScript mNavScript;
};

TEST_F(WindowCatalogueTest, EveryEntryOpensAndShows)
{
    std::set<std::string> names;
    for (const CatalogueEntry& entry : GetWindowCatalogue())
    {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(names.insert(entry.name).second) << "named twice";
        EXPECT_NE(std::string(entry.how), "");
        QWidget* seen = nullptr;
        EXPECT_TRUE(VisitCatalogueEntry(*mApp, entry, [&seen](QWidget& shown) { seen = &shown; })) << entry.how;
        EXPECT_NE(seen, nullptr);
    }
}

// A new form that no entry opens and that the list does not name fails here; so does
// a name in the list that no file registers any more.
TEST_F(WindowCatalogueTest, EveryFormIsReachedThroughTheCatalogueOrNamedWithItsReason)
{
    std::set<std::string> made;
    SetNibWindowObserver([&made](const BCFString& file, const BCFString& form) { made.insert(FormKey(file, form)); });
    for (const CatalogueEntry& entry : GetWindowCatalogue())
        VisitCatalogueEntry(*mApp, entry, [](QWidget&) {});
    SetNibWindowObserver(nullptr);
    std::set<std::string> registered;
    for (const BCFString& file : GetRegisteredNibFiles())
        for (const auto& [form, factory] : BNib::GetNibRef(file)->windows)
            registered.insert(FormKey(file, form));
    for (const std::string& form : registered)
        EXPECT_TRUE(made.count(form) != 0 || kFormsNotInTheCatalogue.count(form) != 0 || PaneReason(form) != nullptr)
            << form << " is neither opened by an entry of the catalogue nor named with a reason";
    // Each file of panes has its window in the catalogue.
    for (const auto& entry : kPanesOf)
    {
        const std::string& file = entry.first;
        EXPECT_TRUE(std::any_of(made.begin(), made.end(),
                                [&file](const std::string& form) { return form.rfind(file + "/", 0) == 0; }))
            << "no entry of the catalogue opens a window of " << file;
    }
    for (const auto& [form, reason] : kFormsNotInTheCatalogue)
    {
        EXPECT_TRUE(registered.count(form) != 0) << form << " is named but no file registers it";
        EXPECT_TRUE(made.count(form) == 0) << form << " is named but an entry of the catalogue opens it";
    }
}

} // namespace
} // namespace vexil::test
