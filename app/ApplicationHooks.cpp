/*
 * Keeps four separate name-to-function maps and one observer in a single table. A Set call
 * overwrites the entry of its name. A Run call first tells the observer, then looks the name up
 * and calls the hook, or the fallback if the lookup gives an empty function. The maps do not see
 * each other, so a name set as a plain step is not found by a document run.
 */
#include "app/ApplicationHooks.h"

#include "foundation/ProcessContext.h"
#include "quotes/CTickerID.h"

#include <map>

namespace vexil {

namespace {

struct HookTable
{
    std::map<std::string, ApplicationHook> steps;
    std::map<std::string, DocumentHook> documents;
    std::map<std::string, TickerHook> tickers;
    std::map<std::string, TickerDateHook> datedTickers;
    ApplicationHookObserver observer;
};

HookTable& Hooks()
{
    return ProcessContext::Current().Get<HookTable>();
}

void Tell(const std::string& text)
{
    // A copy, so an observer that replaces itself is not destroyed while it runs.
    if (const ApplicationHookObserver observer = Hooks().observer)
        observer(text);
}

// Returns a copy, so a hook that replaces its own entry while running does not destroy the
// function being executed. A missing name and a stored empty function both come back empty.
template <class Map>
typename Map::mapped_type Find(const Map& map, const std::string& name)
{
    const auto found = map.find(name);
    return found == map.end() ? typename Map::mapped_type() : found->second;
}

} // namespace

void SetApplicationHook(const std::string& name, ApplicationHook hook)
{
    Hooks().steps[name] = std::move(hook);
}

void SetDocumentHook(const std::string& name, DocumentHook hook)
{
    Hooks().documents[name] = std::move(hook);
}

void SetTickerHook(const std::string& name, TickerHook hook)
{
    Hooks().tickers[name] = std::move(hook);
}

void SetTickerDateHook(const std::string& name, TickerDateHook hook)
{
    Hooks().datedTickers[name] = std::move(hook);
}

ApplicationHook GetApplicationHook(const std::string& name)
{
    return Find(Hooks().steps, name);
}

DocumentHook GetDocumentHook(const std::string& name)
{
    return Find(Hooks().documents, name);
}

void RunApplicationHook(const std::string& name, const ApplicationHook& fallback)
{
    Tell(name);
    if (const ApplicationHook hook = GetApplicationHook(name))
        hook();
    else if (fallback)
        fallback();
}

void RunDocumentHook(const std::string& name, const std::filesystem::path& file, const DocumentHook& fallback)
{
    // Only the last path component is told, so "/data/a.txt" is heard as "a.txt"; the hook still
    // gets the whole path.
    Tell(name + " " + file.filename().string());
    if (const DocumentHook hook = GetDocumentHook(name))
        hook(file);
    else if (fallback)
        fallback(file);
}

void RunTickerHook(const std::string& name, const CTickerID& ticker, const TickerHook& fallback)
{
    Tell(name + " " + ticker.GetTicker().ToUTF8());
    if (const TickerHook hook = Find(Hooks().tickers, name))
        hook(ticker);
    else if (fallback)
        fallback(ticker);
}

void RunTickerDateHook(const std::string& name, const CTickerID& ticker, uint32_t date)
{
    // The observer's text leaves the date out.
    Tell(name + " " + ticker.GetTicker().ToUTF8());
    if (const TickerDateHook hook = Find(Hooks().datedTickers, name))
        hook(ticker, date);
}

void SetApplicationHookObserver(ApplicationHookObserver observer)
{
    Hooks().observer = std::move(observer);
}

} // namespace vexil
