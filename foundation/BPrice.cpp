/*
 * Does the price arithmetic that needs a guard, maps decimals codes to and from menu positions,
 * and moves the raw double through streams. Guards on a price look at its nearest whole unit,
 * while results come from the unrounded scaled value. The two menu mappings and MakeDecimalsMenu
 * share one item layout and must change together.
 */
#include "foundation/BPrice.h"

#include <cstring>
#include <string>

#include "foundation/BCFString.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BStream.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"

namespace {

// The common string "Default".
constexpr int32_t kDefaultStringId = 110033;

} // namespace

BPrice BPrice::operator/(BPrice q) const
{
    // The scales cancel in the quotient, so it is scaled again: 6 / 2 is 600000 / 200000 * 100000
    // = 300000. A divisor of 0.4 scaled units counts as zero.
    return FromScaled(q.Nearest() != 0.0 ? mScaled / q.mScaled * kScale : kDivideByZero);
}

BPrice operator/(double d, BPrice p)
{
    return BPrice::FromScaled(p.Nearest() != 0.0 ? (d * BPrice::kScale) / p.mScaled * BPrice::kScale
                                                 : BPrice::kDivideByZero);
}

BPrice BPrice::Ratio(double a, double b, double fallback)
{
    return b == 0.0 ? FromDouble(fallback) : FromScaled(a / b * kScale);
}

BPrice BPrice::Log(double x, double fallback)
{
    return FromDouble(x > 0.0 ? std::log(x) : fallback);
}

void BPrice::Clamp(BPrice minimum, BPrice maximum)
{
    if (minimum.Nearest() > Nearest())
        *this = minimum;
    if (Nearest() > maximum.Nearest())
        *this = maximum;
}

int16_t BPrice::DecimalsFromMenuItem(int16_t item, bool withDefault)
{
    if (withDefault)
    {
        if (item == 1)
            return kDefault;
        // Skips Default and its separator: item 3 becomes 1 and gives 0 decimals; the separator
        // itself becomes 0 and falls to kFloat.
        item = int16_t(item - 2);
    }
    return item >= 1 && item <= 6 ? int16_t(item - 1) : kFloat;
}

int16_t BPrice::MenuItemFromDecimals(int16_t code, bool withDefault)
{
    // Float is item 8, after six decimals items and a separator; codes without their own item,
    // such as 7 or -2, land there too.
    int16_t item = 8;
    if (code == 0 || code == kDefault)
        item = 1;
    else if (code >= 1 && code <= 5)
        item = int16_t(code + 1);
    return withDefault && code != kDefault ? int16_t(item + 2) : item;
}

vexil::MenuModel BPrice::MakeDecimalsMenu(bool withDefault, const BPricePrefs* prefs)
{
    const char marker = (prefs != nullptr ? *prefs : BPricePrefs::Get()).decimalMarker;
    vexil::MenuModel menu;
    auto append = [&menu](const BCFString& text) {
        const int32_t index = menu.AppendItem(text);
        menu.GetItem(index)->showLiterally = true;
    };
    if (withDefault)
    {
        append(GetCommonString(kDefaultStringId));
        menu.AppendSeparator();
    }
    std::string text = "0";
    append(BCFString::FromMacRoman(text));
    text += marker;
    for (int decimals = 1; decimals <= 5; ++decimals)
    {
        text += '0';
        append(BCFString::FromMacRoman(text));
    }
    menu.AppendSeparator();
    append(BCFString("Float"));
    return menu;
}

void BPrice::SwapDoubleBytes(BPrice& price)
{
    uint64_t bits;
    // Swapped as an integer, since the reversed bytes need not form a meaningful double.
    std::memcpy(&bits, &price.mScaled, sizeof bits);
    bits = __builtin_bswap64(bits);
    std::memcpy(&price.mScaled, &bits, sizeof bits);
}

void BPrice::StreamOut(BStream& stream) const
{
    stream.WriteDouble(mScaled);
}

void BPrice::StreamIn(BStream& stream)
{
    mScaled = stream.ReadDouble();
}
