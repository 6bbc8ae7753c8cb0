/*
 * Holds the template references in the process context and moves them to and from the preferences.
 * Get and Set pick a slot through SlotOf and touch memory alone, so a change lasts beyond the run
 * only once the save function has been called. Load and save walk all the slots, converting
 * between the aliases held here and file references taken relative to the templates folder.
 */
#include "charts/ChartDefaultTemplates.h"

#include "foundation/BFingerprintedFileRef.h"
#include "foundation/ProcessContext.h"
#include "quotes/CDataFoldersRec.h"

#include <array>

namespace vexil {

namespace {

// Position is meaning: entry i belongs to security type i + 1 and the last to test results.
// Reordering would attach saved preferences to other types.
constexpr std::array<const char*, 8> kKeyPrefixes = {
    "DefaultTemplateStockRef",   "DefaultTemplateFundRef", "DefaultTemplateIndexRef",
    "DefaultTemplateFuturesRef", "DefaultTemplateOptionRef", "DefaultTemplateMiscRef",
    "DefaultTemplateMarketDataRef", "DefaultTemplateTestResultsRef",
};
constexpr size_t kTestResultsSlot = 7;
constexpr int32_t kLocateMode = 1;

struct DefaultChartTemplates
{
    std::array<StHandle, 8> references;
};

DefaultChartTemplates& Templates() { return ProcessContext::Current().Get<DefaultChartTemplates>(); }

// The slot of a security type, or the test-results slot; -1 for none.
int32_t SlotOf(int16_t securityType, bool testResults)
{
    // The flag wins over any type. Otherwise type 1 gives slot 0, type 7 gives slot 6, and 0 or 8
    // gives -1.
    if (testResults)
        return int32_t(kTestResultsSlot);
    return securityType >= 1 && securityType <= 7 ? securityType - 1 : -1;
}

} // namespace

StHandle GetDefaultChartTemplate(int16_t securityType, bool testResults)
{
    const int32_t slot = SlotOf(securityType, testResults);
    return slot < 0 ? StHandle() : Templates().references[size_t(slot)];
}

void SetDefaultChartTemplate(int16_t securityType, const StHandle& reference, bool testResults)
{
    const int32_t slot = SlotOf(securityType, testResults);
    if (slot >= 0)
        Templates().references[size_t(slot)] = reference;
}

void LoadDefaultChartTemplatePrefs()
{
    const std::filesystem::path& root = GetDataFolders().templates;
    for (size_t i = 0; i < kKeyPrefixes.size(); ++i) {
        BFingerprintedFileRef reference;
        reference.LoadFromPrefs(BCFString(kKeyPrefixes[i]));
        Templates().references[i] = reference.GetAlias(root, kLocateMode);
    }
}

void SaveDefaultChartTemplatePrefs()
{
    const std::filesystem::path& root = GetDataFolders().templates;
    for (size_t i = 0; i < kKeyPrefixes.size(); ++i) {
        BFingerprintedFileRef reference;
        // The null check comes first, so only a filled slot is converted. A cleared reference is
        // still written below, so that an older preference does not survive.
        if (Templates().references[i].IsNull() || !reference.SetFromAlias(Templates().references[i], root))
            reference.Clear();
        reference.SaveToPrefs(BCFString(kKeyPrefixes[i]));
    }
}

} // namespace vexil
