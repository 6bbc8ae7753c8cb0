/*
 * Plays the quote editor window for one ticker, holding a copy of its lines and a subscription to
 * its database events. DrainQuoteEvents takes the waiting events, follows a change of ticker and
 * loads the lines again, so the copy is as recent as the last drain or Reload. Actions work
 * through the overrides, and tests read the public fields.
 */
#pragma once
// A quote editor window without a window: it reloads its line copy from the read
// cache whenever events for its ticker wait, keeps a selection by date and records
// what the actions asked of it.

#include "quotes/QFileReadHandle.h"
#include "quotes/QuoteEditorHost.h"
#include "quotes/QuotesDBEvents.h"

#include <memory>
#include <string>
#include <vector>

namespace vexil::test {

class FakeQuoteEditorHost : public QuoteEditorHost
{
public:
    // Subscribing before the load means that a change arriving between the two waits as an event
    // and is not missed.
    explicit FakeQuoteEditorHost(const CTickerID& ticker) : ticker(ticker)
    {
        mSubscriber = QuotesDBEvents::GetQuotesDBEvents().Subscribe(ticker);
        Reload();
    }
    ~FakeQuoteEditorHost() override { QuotesDBEvents::GetQuotesDBEvents().Unsubscribe(mSubscriber); }

    CTickerID GetTickerID() const override { return ticker; }
    const BVector<CQuoteLineRec>& GetLines() const override { return lines; }
    // Selected dates are looked up in the current lines, so a date whose line has gone drops out,
    // and the result follows the order of the lines, not of the selection.
    BVector<CQuoteLineRec> GetSelectedLines() override
    {
        BVector<CQuoteLineRec> out(1);
        for (const CQuoteLineRec& line : lines)
            for (uint32_t date : selected)
                if (line.date == date)
                    out.items.push_back(line);
        return out;
    }
    // Keeping dates and not lines lets the selection outlive a reload that replaces the lines.
    void SelectLines(const BVector<CQuoteLineRec>& chosen, bool) override
    {
        selected.clear();
        for (const CQuoteLineRec& line : chosen)
            selected.push_back(line.date);
    }
    void StartEditingDate(const CQuoteLineRec& line) override
    {
        selected = {line.date};
        editingDate = line.date;
    }
    void BeginQuoteAction() override { EndCellEditing(true); }
    void EndCellEditing(bool) override { editingDate = 0; }
    void DrainQuoteEvents() override
    {
        QuotesDBEvents& events = QuotesDBEvents::GetQuotesDBEvents();
        if (!events.HasPendingEvents(mSubscriber))
            return;
        const std::unique_ptr<QuotesDBEventList> taken = events.TakePendingEvents(mSubscriber);
        // The subscription moves along with the ticker, and the Reload after the loop then reads
        // under the new one. This loop owns the list it walks, as the events were taken out first.
        for (const QuotesDBEvent& event : *taken)
            if (event.code == kQuotesDBEventTickerChanged)
            {
                ticker = event.newTicker;
                events.Unsubscribe(mSubscriber);
                mSubscriber = events.Subscribe(ticker);
            }
        Reload();
    }
    void FireTimerNow() override { ++timerFirings; }
    void ShowErrorSheet(const BCFString& title, const BCFString& detail, int32_t) override
    {
        errors.push_back(title.ToUTF8() + " | " + detail.ToUTF8());
    }

    // The read handle lives for this call only, so the lines are stored in the host's own vector.
    void Reload()
    {
        lines = BVector<CQuoteLineRec>(1);
        const QFileReadHandle file(ticker);
        lines.items = file->lines.GetLines().items;
    }

    CTickerID ticker;
    BVector<CQuoteLineRec> lines{1};
    std::vector<uint32_t> selected;
    uint32_t editingDate = 0;
    int32_t timerFirings = 0;
    std::vector<std::string> errors;

private:
    int32_t mSubscriber = 0;
};

} // namespace vexil::test
