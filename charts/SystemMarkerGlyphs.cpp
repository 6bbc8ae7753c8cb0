/*
 * Holds the marker figures as five-bit rows, cuts them into horizontal runs for drawing, and
 * composes the caption of a trade event. The run builder reads its rows through the range-checked
 * lookup, so an unknown shape ends as an empty list of runs. A caption takes its word from a table
 * chosen by form, and the profit is added after it.
 */
#include "charts/SystemMarkerGlyphs.h"

#include "foundation/CommonStrings.h"

namespace vexil {

std::array<uint8_t, 5> SystemMarkerGlyphRows(int32_t shape)
{
    static constexpr std::array<std::array<uint8_t, 5>, kSystemMarkerGlyphCount> kGlyphs = {{
        {0b00000, 0b01110, 0b01110, 0b01110, 0b00000},   // 3 by 3 square
        {0b00100, 0b01110, 0b11111, 0b01110, 0b00100},   // plus over a square
        {0b01110, 0b11111, 0b11111, 0b11111, 0b01110},   // disc
        {0b01110, 0b11111, 0b11011, 0b11111, 0b01110},   // disc with a hole
        {0b01110, 0b10001, 0b10001, 0b10001, 0b01110},   // ring
        {0b11111, 0b11111, 0b11111, 0b11111, 0b11111},   // square
        {0b11111, 0b11111, 0b11011, 0b11111, 0b11111},   // square with a hole
        {0b11111, 0b10001, 0b10001, 0b10001, 0b11111},   // hollow square
    }};
    // Shapes count from 1, so this test must precede the index below; the empty braces give five
    // zero rows.
    if (shape < 1 || shape > kSystemMarkerGlyphCount)
        return {};
    return kGlyphs[size_t(shape - 1)];
}

std::vector<GlyphRun> SystemMarkerGlyphRuns(int32_t shape)
{
    std::vector<GlyphRun> runs;
    const std::array<uint8_t, 5> rows = SystemMarkerGlyphRows(shape);
    for (int32_t r = 0; r < 5; ++r) {
        int32_t start = -1;
        // Goes one column past the glyph, where nothing counts as set, so that a run touching the
        // right edge is closed too.
        for (int32_t c = 0; c <= 5; ++c) {
            const bool set = c < 5 && (rows[size_t(r)] & (0x10 >> c)) != 0;
            if (set && start < 0)
                start = c;
            if (!set && start >= 0) {
                // c is already one past the run, hence 3 rather than 2. The middle row 11011 of
                // the disc with a hole gives -2 to -1 and 1 to 2 at dy 0.
                runs.push_back(GlyphRun{r - 2, start - 2, c - 3});
                start = -1;
            }
        }
    }
    return runs;
}

BCFString BuildSystemMarkerCaption(int32_t form, uint8_t eventFlags, bool withProfit, BPrice profit,
                                   int16_t decimals)
{
    const bool entry = (eventFlags & kSystemEventEntry) != 0;
    const bool buy = (eventFlags & kSystemEventBuy) != 0;
    // Columns: entry buy, entry sell, exit buy, exit sell.
    struct Words
    {
        const char* word[4];
    };
    static constexpr Words kBuySell{{"Buy", "Sell", "Buy", "Sell"}};
    static constexpr Words kBuySellExit{{"Buy", "Sell", "Exit", "Exit"}};
    // Buying to exit closes a short position, so the exit buy column names the short side.
    static constexpr Words kLongShort{{"Enter Long", "Enter Short", "Exit Short", "Exit Long"}};
    static constexpr Words kLetters{{"B", "S", "B", "S"}};
    static constexpr Words kLettersExit{{"B", "S", "E", "E"}};
    static constexpr Words kSides{{"L", "S", "ES", "EL"}};
    const Words* words = nullptr;
    switch (form) {
    case 1: case 5: case 6: words = &kBuySell; break;
    case 2: words = &kBuySellExit; break;
    case 3: case 7: words = &kLongShort; break;
    case 9: words = &kLetters; break;
    case 10: words = &kLettersExit; break;
    case 11: words = &kSides; break;
    default: break;
    }
    BCFString text;
    if (words) {
        // An exit sell picks index 2 + 1 = 3, an entry buy index 0.
        text = LocalizedString("Charts", words->word[(entry ? 0 : 2) + (buy ? 0 : 1)]);
        // Runs after the lookup of the localized text and raises only a to z; accented letters
        // stay as they are.
        if (form == 1 || form == 2) {
            std::u16string upper(text.View());
            for (char16_t& c : upper)
                if (c >= u'a' && c <= u'z')
                    c = char16_t(c - u'a' + u'A');
            text = BCFString(std::move(upper));
        }
    }
    if (withProfit && !entry) {
        if (text.IsNotEmpty())
            text = text + BCFString(" ");
        text = text + profit.FormatWithSign(decimals, true);
    }
    return text;
}

int32_t SystemMarkerCaptionOffset(int32_t placement, bool withArrows)
{
    if (placement == 2)
        return 7;
    if (placement == 3)
        return withArrows ? 8 : 17;
    return 0;
}

} // namespace vexil
