/*
 * Translates the single parts of an old chart record: colours, line styles, value-axis settings,
 * trend lines and text items. Colours are widened from 16-bit channels and then set against the
 * chart's background. Prices are stored as whole numbers scaled by their axis's multiplier, so the
 * trend line and text functions take that divisor from the caller and restore the price through
 * OldPrice. Trend lines repack their colour and pattern so that ConvertClassicLineStyle decodes
 * them too.
 */
#include "upgrade/ClassicChartTranslators.h"

#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRecSpecs.h"
#include "charts/CLineStudy.h"
#include "charts/LineStudyFactory.h"
#include "indicators/engine/CIndicatorLineRec.h"
#include "upgrade/ClassicCodes.h"
#include "upgrade/ClassicFolders.h"

#include <cstdlib>

namespace vexil {

namespace {

// Sets item i of a study list, growing the list when a kind keeps fewer.
template <typename List, typename Value>
void Put(List& list, int32_t i, Value value)
{
    while (list.GetCount() <= i)
        list.items.emplace_back();
    list[i] = value;
}

// A stored 12345 with a divisor of 100 becomes 123.45.
BPrice OldPrice(int32_t stored, BPrice divisor)
{
    return BPrice::FromDouble(stored) / divisor;
}

} // namespace

// Channels run from 0 to 65535 and map to 0.0 to 1.0. The old colour has no alpha, so the result
// is opaque.
BRGBAColorRec ClassicRGBToRGBA(const RGBColor& colour)
{
    return BRGBAColorRec{colour.red / 65535.0f, colour.green / 65535.0f, colour.blue / 65535.0f, 1.0f};
}

void ConvertClassicLineStyle(IndicatorLineStyle& style, const uint8_t* pattern, const BRGBAColorRec& background,
                             bool secondStyle)
{
    // The pattern must hold eight bytes: red, green, blue and a line code, each a 16-bit word with
    // its high byte first. Joining the bytes by shifts gives the same value on any processor, for
    // example 0x12 and 0x34 give 0x1234.
    const auto word = [&](int i) { return uint16_t((pattern[2 * i] << 8) | pattern[2 * i + 1]); };
    const BRGBAColorRec colour = ClassicRGBToRGBA(RGBColor{word(0), word(1), word(2)});
    style.colors.SetColorForBackground(colour, background);
    style.adornmentColors.SetColorForBackground(colour, background);
    const int16_t code = int16_t(word(3));
    // A code outside 1 to 16 changes the colours only; width and adornment stay as the caller
    // passed them.
    if (code >= 1 && code <= 9)
    {
        const double widths[] = {1, 1, 2, 2, 3, 3};
        // Codes 1 to 6 read the table, so code 3 gives width 2. Codes 7 to 9 lie beyond it and
        // give 3, or the drop line width for a second style.
        style.width = BPrice::FromDouble(code <= 6 ? widths[code - 1] : secondStyle ? kDropLineFillWidth : 3.0);
    }
    else if (code >= 10 && code <= 16)
    {
        // Codes 10 to 12 draw a line of width 1 with an adornment, and 13 to 16 the adornment at
        // width 0. Code 14 reads kStyles[4] and gets adornment 16 at width 0.
        style.width = BPrice::FromDouble(code <= 12 ? 1.0 : 0.0);
        static constexpr int32_t kStyles[] = {17, 16, 15, 17, 16, 15, 14};
        style.adornment = kStyles[code - 10];
    }
}

void ConvertClassicAxisRec(const FB::cwAxisRec& old, CChartYAxisRecSpecs& axis)
{
    // More than 5 decimals are replaced by 3.
    axis.decimals = old.decimals <= 5 ? old.decimals : 3;
    axis.location = old.location;
    axis.logScale = uint8_t(old.logScale & 0xFF);
    // Modes 2 and 3 trade places, and any other value becomes 1.
    axis.rangeMode = old.scaleMode == 3 ? 2 : old.scaleMode == 2 ? 3 : 1;
    // The multiplier's sign is ignored: a maximum of 5000 with a multiplier of -100 becomes 50.
    const double divisor = std::abs(double(old.priceMultiplier));
    axis.maximum = BPrice::FromDouble(old.maximum) / divisor;
    axis.minimum = BPrice::FromDouble(old.minimum) / divisor;
    axis.gridFrequency = old.gridFrequency;
}

std::shared_ptr<CLineStudy> ConvertClassicTrendLine(const FB::TLRec& old, BPrice divisor,
                                                    const BRGBAColorRec& background)
{
    int32_t code = 0;
    switch (old.kind)
    {
        case 1000: code = FourCharCode("TrdL"); break;
        case 1001: code = FourCharCode("LReL"); break;
        case 1002: code = FourCharCode("CycL"); break;
        case 1003: code = FourCharCode("FibL"); break;
        case 1100: code = FourCharCode("HrzL"); break;
        case 1101: code = FourCharCode("VrtL"); break;
        default: return nullptr;
    }
    std::shared_ptr<CLineStudy> study = CreateLineStudy(code, nullptr, nullptr, nullptr, false);
    if (!study)
        return nullptr;
    if (study->lines.GetCount() == 0)
        study->lines.items.emplace_back();
    // Colour and pattern are laid out high byte first, the order in which ConvertClassicLineStyle
    // reads them.
    uint8_t pattern[8];
    const uint16_t words[4] = {old.colour.red, old.colour.green, old.colour.blue, uint16_t(old.linePattern)};
    for (int i = 0; i < 4; ++i)
    {
        pattern[2 * i] = uint8_t(words[i] >> 8);
        pattern[2 * i + 1] = uint8_t(words[i]);
    }
    ConvertClassicLineStyle(study->lines[0].line, pattern, background, false);
    // The meaning is reversed: an old flag of 0 is stored as 1.
    const uint8_t extended = old.flag == 0 ? 1 : 0;
    switch (old.kind)
    {
        case 1000:
            Put(study->prices, 0, OldPrice(old.price1, divisor));
            Put(study->prices, 1, OldPrice(old.price2, divisor));
            // Kinds 1000 and 1001 share dates and flag, and only 1000 has prices as well.
            [[fallthrough]];
        case 1001:
            Put(study->dates, 0, old.date1);
            Put(study->dates, 1, old.date2);
            Put(study->flags, 0, extended);
            break;
        case 1002:
            Put(study->dates, 0, old.date1);
            // The dates count seconds: anchors 1209600 apart are 14 days, and 14 * 5 / 7 gives 10.
            // The division rounds down, so 3 days give 2.
            Put(study->dates, 1, old.date2);
            // Whole days between the anchors, counted in trading days.
            Put(study->integers, 0, int32_t((uint32_t(old.date2 - old.date1) / 86400) * 5 / 7));
            break;
        case 1003:
        {
            Put(study->prices, 0, OldPrice(old.price1, divisor));
            Put(study->prices, 1, OldPrice(old.price2, divisor));
            const BRGBAColorRec c = study->lines[0].line.colors.GetColorForBackground(background, false);
            const BRGBAColorRec faded{(c.red + background.red) / 2, (c.green + background.green) / 2,
                                      (c.blue + background.blue) / 2, (c.alpha + background.alpha) / 2};
            while (study->lines.GetCount() < 5)
                study->lines.items.emplace_back();
            for (int32_t k = 1; k <= 4; ++k)
                study->lines[k].line.colors.SetColorForBackground(faded, background);
            study->lines[3].lineShown = 1;
            study->lines[4].lineShown = 1;
            break;
        }
        case 1100: Put(study->prices, 0, OldPrice(old.price1, divisor)); break;
        // Only kind 1101 arrives here, because the first switch has already returned null for
        // unknown kinds.
        default: Put(study->dates, 0, old.date1); break;
    }
    return study;
}

std::shared_ptr<CChartTextItem> ConvertClassicTextItem(const FB::cwTextRec& old, BPrice divisor,
                                                       const BRGBAColorRec& background)
{
    auto item = std::make_shared<CChartTextItem>(nullptr);
    const auto colour = [&](int16_t code) { return ClassicRGBToRGBA(ClassicColorToRGB(code)); };
    item->text = ClassicPascalText(old.text.data(), 255);
    item->textShown = item->text.GetLength() > 0 ? 1 : 0;
    item->symbolShown = old.pointerCode != 0 ? 1 : 0;
    item->enclosure = old.colourCodes[2] != 0 ? kEnclosureRectangle : kEnclosureNone;
    item->pointer = kPointerNone;
    item->textSize = 11;
    item->textColorSet = 1;
    item->textColor.SetColorForBackground(colour(old.colourCodes[0]), background);
    // A code of 0 hides the part. A non-zero code sets the colour but not the shown flag, which
    // keeps the value the new item was constructed with.
    const auto optional = [&](int16_t code, uint8_t& shown, CChartDualRGBARec& pair) {
        if (code != 0)
            pair.SetColorForBackground(colour(code), background);
        else
            shown = 0;
    };
    optional(old.colourCodes[1], item->fillShown, item->fillColor);
    optional(old.colourCodes[2], item->frameShown, item->frameColor);
    // Codes 2 to 4 and 6 to 8 pair up as left, down and right arrows, with the symbol on the
    // matching side. Everything else gets the up arrow, including 0, for which symbolShown was
    // cleared above.
    switch (old.pointerCode)
    {
        case 2:
        case 6: item->symbol = 0x2190; item->symbolSide = kSymbolLeft; break;
        case 3:
        case 7: item->symbol = 0x2193; item->symbolSide = kSymbolBelow; break;
        case 4:
        case 8: item->symbol = 0x2192; item->symbolSide = kSymbolRight; break;
        default: item->symbol = 0x2191; item->symbolSide = kSymbolAbove; break;
    }
    item->symbolColor.SetColorForBackground(colour(old.pointerColourCode), background);
    // Reversed like the trend line's flag: an old 0 means anchored.
    item->anchored = old.flag == 0 ? 1 : 0;
    item->date = old.date;
    item->price = OldPrice(old.price, divisor);
    item->xOffset = float(old.horizontalOffset);
    item->yOffset = float(old.verticalOffset - 36);
    return item;
}

} // namespace vexil
