#include "foundation/BRGBAColorRec.h"

#include "foundation/BStream.h"
#include "foundation/BUPrefs.h"
#include "foundation/PrefValue.h"

#include <cmath>

namespace {

uint16_t ToComponent16(float c)
{
    // NaN and out-of-range values must not reach the integer conversion.
    if (!(c > 0.0f))
        return 0;
    if (c >= 1.0f)
        return 65535;
    return uint16_t(c * 65535.0f);
}

void TakeFloat(const vexil::PrefValue& dictionary, const char* key, float& component)
{
    const vexil::PrefValue* value = dictionary.Find(BCFString(key));
    double number = 0;
    if (value != nullptr && value->GetNumber(number))
        component = float(number);
}

} // namespace

RGBColor BRGBAColorRec::ToRGBColor() const
{
    return RGBColor{ToComponent16(red), ToComponent16(green), ToComponent16(blue)};
}

void BRGBAColorRec::StreamOut(BStream& stream) const
{
    stream.WriteFloat(red);
    stream.WriteFloat(green);
    stream.WriteFloat(blue);
    stream.WriteFloat(alpha);
}

void BRGBAColorRec::StreamIn(BStream& stream)
{
    stream.CheckCount(1, vexil::kStreamMinSize<BRGBAColorRec>);
    red = stream.ReadFloat();
    green = stream.ReadFloat();
    blue = stream.ReadFloat();
    alpha = stream.ReadFloat();
}

bool BRGBAColorRec::LoadFromPreferences(const BCFString& key)
{
    *this = kOpaqueBlack;
    vexil::PrefRef value;
    if (!BUPrefs::CopyValue(key, value) || value == nullptr)
        return false;
    if (value->GetDictionary() != nullptr) {
        TakeFloat(*value, "Red", red);
        TakeFloat(*value, "Green", green);
        TakeFloat(*value, "Blue", blue);
        TakeFloat(*value, "Alpha", alpha);
    }
    return true;
}

BRGBAColorRec BRGBAColorRec::Blend(const BRGBAColorRec& a, const BRGBAColorRec& b)
{
    return {(a.red + b.red) / 2, (a.green + b.green) / 2, (a.blue + b.blue) / 2, (a.alpha + b.alpha) / 2};
}

BRGBAColorRec BRGBAColorRec::Mix(const BRGBAColorRec& a, const BRGBAColorRec& b, float weight)
{
    const double w = weight;
    auto mix = [w](float x, float y) { return float((double(x) + double(y) * w) / (w + 1.0)); };
    return {mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha)};
}

BRGBAColorRec BRGBAColorRec::Inverse(const BRGBAColorRec& color)
{
    return {std::fabs(color.red - 1.0f), std::fabs(color.green - 1.0f), std::fabs(color.blue - 1.0f), color.alpha};
}

BRGBAColorRec BRGBAColorRec::InverseTranslucent(const BRGBAColorRec& color)
{
    BRGBAColorRec inverse = Inverse(color);
    inverse.alpha = 0.15f;
    return inverse;
}

BRGBAColorRec BRGBAColorRec::Gray(const BRGBAColorRec& color)
{
    const float mean = (color.red + color.green + color.blue) / 3;
    return {mean, mean, mean, color.alpha};
}
