/*
 * Runs the ticker hooks by their constants and checks what each leaves behind: a quote editor
 * found by its security, audit and notes windows found by kind, or an alert. The fixture registers
 * the hooks before the test and closes every window after it.
 */
#include "app/QuoteToolHooks.h"

#include "app/ApplicationHooks.h"
#include "quotes/ui/CNotesWindow.h"
#include "quotes/ui/CQuoteFileAuditWindow.h"
#include "quotes/ui/CQuotesWindow.h"
#include "tests/quotes/QuoteEditorFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class QuoteToolHooksTest : public QuoteEditorTest
{
protected:
    void SetUp() override
    {
        QuoteEditorTest::SetUp();
        EnsureApplication();
        RegisterQuoteToolHooks();
    }
    void TearDown() override
    {
        // Windows go first, then the deletions their closing deferred, while the base fixture is
        // still set up.
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QuoteEditorTest::TearDown();
    }
};

TEST_F(QuoteToolHooksTest, TickerStepsOpenTheQuoteToolsOfTheSecurity)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10), QuoteLine(2, 11), QuoteLine(4, 12)});
    // Day 3 has no line of its own among days 0, 2 and 4: the nearest earlier one, day 2, is to be
    // selected.
    RunTickerDateHook(hook::kOpenQuotesWindowForTickerAtDate, Stock("ACME"), Day(3));
    CQuotesWindow* editor = CQuotesWindow::FindForTicker(Stock("ACME"));
    ASSERT_NE(nullptr, editor);
    ASSERT_EQ(1, editor->GetSelectedLines().GetCount());
    EXPECT_EQ(Day(2), editor->GetSelectedLines()[0].date);

    RunTickerHook(hook::kShowAuditWindowForTicker, Stock("ACME"));
    EXPECT_NE(nullptr, BWindowController::FindWindowControllerOfKind(kAuditWindowKind));
    RunTickerHook(hook::kShowNotesWindowForTicker, Stock("ACME"));
    auto* notes = dynamic_cast<CNotesWindow*>(BWindowController::FindWindowControllerOfKind(kNotesWindowKind));
    // Null for a missing window and for one of another class alike.
    ASSERT_NE(nullptr, notes);
    EXPECT_TRUE(notes->GetTickerID() == Stock("ACME"));

    // A security without a quote file: the alert is the whole answer.
    RunTickerHook(hook::kOpenQuotesWindowForTicker, Stock("NONE"));
    EXPECT_EQ(nullptr, CQuotesWindow::FindForTicker(Stock("NONE")));
    // One alert in the whole test: the steps on ACME raised none.
    ASSERT_EQ(1u, mAlerts.GetAlerts().size());
    EXPECT_EQ("An error occurred opening NONE.", mAlerts.GetAlerts()[0].message.ToUTF8());
}

} // namespace
} // namespace vexil::test
