#pragma once
// The number type of the whole system: a decimal value held as a double scaled
// by 100000, compared on whole units of 0.00001 so that representation noise
// never makes two equal prices differ.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/MacTypes.h"
#include "foundation/StreamMinSize.h"

class BCFString;
class BPricePrefs;
class BStream;
namespace vexil {
class MenuModel;
}

class BPrice
{
public:
    // One plain unit in scaled units.
    static constexpr double kScale = 100000.0;
    // The result of every division by zero (a scaled value).
    static constexpr double kDivideByZero = 9.9999999999999e18;
    // Decimals codes beyond 0..9 (see Format).
    static constexpr int16_t kFloat = -99;
    static constexpr int16_t kDefault = 999;

    constexpr BPrice() = default;
    // Prices of a plain value and of an already scaled value.
    static constexpr BPrice FromDouble(double plain) { return FromScaled(plain * kScale); }
    static constexpr BPrice FromScaled(double scaled)
    {
        BPrice p;
        p.mScaled = scaled;
        return p;
    }

    constexpr double GetScaled() const { return mScaled; }
    constexpr void SetScaled(double scaled) { mScaled = scaled; }
    // The plain value (scaled / 100000).
    constexpr double GetDouble() const { return mScaled / kScale; }
    // Whole units of 0.00001, halves upwards: floor(scaled + 0.5).
    double Nearest() const { return std::floor(mScaled + 0.5); }
    static double Nearest(double scaled) { return std::floor(scaled + 0.5); }

    // Arithmetic; a plain operand (double, float or int32) is an unscaled number.
    BPrice operator+(BPrice q) const { return FromScaled(mScaled + q.mScaled); }
    BPrice operator-(BPrice q) const { return FromScaled(mScaled - q.mScaled); }
    BPrice operator-() const { return FromScaled(-mScaled); }
    BPrice& operator+=(BPrice q) { mScaled += q.mScaled; return *this; }
    BPrice& operator-=(BPrice q) { mScaled -= q.mScaled; return *this; }
    BPrice operator+(double d) const { return FromScaled(mScaled + d * kScale); }
    BPrice operator-(double d) const { return FromScaled(mScaled - d * kScale); }
    friend BPrice operator+(double d, BPrice p) { return FromScaled(d * kScale + p.mScaled); }
    friend BPrice operator-(double d, BPrice p) { return FromScaled(d * kScale - p.mScaled); }
    BPrice operator*(BPrice q) const { return FromScaled(mScaled * q.mScaled / kScale); }
    BPrice& operator*=(BPrice q) { mScaled = mScaled * q.mScaled / kScale; return *this; }
    // A plain factor is not scaled: p x d keeps p's scale.
    BPrice operator*(double d) const { return FromScaled(mScaled * d); }
    BPrice& operator*=(double d) { mScaled *= d; return *this; }
    friend BPrice operator*(double d, BPrice p) { return FromScaled((d * kScale) * p.mScaled / kScale); }
    // Divisions give kDivideByZero for a price divisor whose nearest whole unit is
    // 0 and for a plain divisor that is exactly 0.
    BPrice operator/(BPrice q) const;
    BPrice& operator/=(BPrice q) { return *this = *this / q; }
    BPrice operator/(double d) const { return FromScaled(d != 0.0 ? mScaled / d : kDivideByZero); }
    BPrice& operator/=(double d) { return *this = *this / d; }
    friend BPrice operator/(double d, BPrice p);

    // Comparisons at whole scaled units; a plain right operand is scaled first.
    friend bool operator==(BPrice a, BPrice b) { return a.Nearest() == b.Nearest(); }
    friend bool operator<(BPrice a, BPrice b) { return a.Nearest() < b.Nearest(); }
    friend bool operator>(BPrice a, BPrice b) { return a.Nearest() > b.Nearest(); }
    friend bool operator<=(BPrice a, BPrice b) { return a.Nearest() <= b.Nearest(); }
    friend bool operator>=(BPrice a, BPrice b) { return a.Nearest() >= b.Nearest(); }
    friend bool operator==(BPrice a, double d) { return a.Nearest() == Nearest(d * kScale); }
    friend bool operator<(BPrice a, double d) { return a.Nearest() < Nearest(d * kScale); }
    friend bool operator>(BPrice a, double d) { return a.Nearest() > Nearest(d * kScale); }
    friend bool operator<=(BPrice a, double d) { return a.Nearest() <= Nearest(d * kScale); }
    friend bool operator>=(BPrice a, double d) { return a.Nearest() >= Nearest(d * kScale); }

    // The price of a / b, or of fallback when b is exactly 0.
    static BPrice Ratio(double a, double b, double fallback);
    // The price of ln(x) when x > 0, else of fallback.
    static BPrice Log(double x, double fallback);
    // Raises to minimum, then lowers to maximum (maximum wins when they cross).
    void Clamp(BPrice minimum, BPrice maximum);

    // Display texts with the markers of prefs (the process-wide settings when null).
    // Decimals: 0..9 exactly that many; -1..-5 six with trailing zeros dropped down
    // to n; -6 six; any other code six with all trailing zeros and a bare point
    // dropped. Rounds half away from zero; a value shown as zero has no sign.
    BCFString Format(int16_t decimals, bool thousands, bool parenthesesForNegative,
                     const BPricePrefs* prefs = nullptr) const;
    // The Mac Roman bytes of Format appended to out, for texts built without strings.
    void AppendFormat(std::string& out, int16_t decimals, bool thousands, bool parenthesesForNegative,
                      const BPricePrefs* prefs = nullptr) const;
    // Format of a negative value unchanged (one that rounds to zero shows no sign);
    // "+" and Format for zero and positive values.
    BCFString FormatWithSign(int16_t decimals, bool thousands, const BPricePrefs* prefs = nullptr) const;
    // The value times 100, then "%"; "(12.5%)" for negatives when asked.
    BCFString FormatPercent(int16_t decimals, bool thousands, bool parenthesesForNegative,
                            const BPricePrefs* prefs = nullptr) const;
    // FormatPercent of a value that already is a percentage.
    BCFString FormatPercentValue(int16_t decimals, bool thousands, bool parenthesesForNegative,
                                 const BPricePrefs* prefs = nullptr) const;
    // With the currency symbol before or after ("$5.00", "($5.00)", "5.00 EUR").
    BCFString FormatCurrency(int16_t decimals, bool thousands, bool parenthesesForNegative, bool withSpace,
                             const BPricePrefs* prefs = nullptr) const;
    // Inserts the thousands marker every three digits left of the decimal marker.
    static BCFString InsertThousandsMarkers(const BCFString& text, const BPricePrefs* prefs = nullptr);

    // Parsers: an optional sign, digits and at most one decimal point after the
    // markers are normalised; anything else (or an empty text) gives 0. The exact
    // decimal value is scaled and rounded once.
    static BPrice ParseWithMarkers(ConstStr255Param text, char decimalMarker, char thousandsMarker);
    static BPrice ParseBytes(std::string_view text, char decimalMarker, char thousandsMarker);
    // The string in Mac Roman (over 255 bytes gives 0) with the display markers.
    static BPrice Parse(const BCFString& text);
    static BPrice ParseWith(const BCFString& text, char decimalMarker, char thousandsMarker);
    // Numbering styles of text import: 2 "1.234,5", 3 "1 234,5", 4 "1'234.5", else "1,234.5".
    static BPrice ParseWithStyle(ConstStr255Param text, int16_t style);
    static BPrice ParseBytesWithStyle(std::string_view text, int16_t style);

    // The decimals menu: [Default, -,] 0, 0.0 ... 0.00000, -, Float. Items count from 1.
    static int16_t DecimalsFromMenuItem(int16_t item, bool withDefault);
    static int16_t MenuItemFromDecimals(int16_t code, bool withDefault);
    // A new decimals menu (texts shown literally, no commands), the point shown as
    // the decimal marker of prefs (the process-wide settings when null).
    static vexil::MenuModel MakeDecimalsMenu(bool withDefault, const BPricePrefs* prefs = nullptr);

    // Reverses the 8 bytes of the stored double (big-endian <-> host, both ways).
    static void SwapDoubleBytes(BPrice& price);

    // The scaled double as 8 big-endian bytes.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

private:
    double mScaled = 0.0;
};

template <>
struct vexil::StreamMinSize<BPrice>
{
    static constexpr int32_t value = 8;
};

// BPrice::Parse of a dialog field; 0 for an empty or unreadable text.
BPrice StringToPrice(const BCFString& text);
// Fixed-point text of a plain value with exactly digits decimals, rounded like a
// price (at the nearest 0.00001 first, then half away from zero).
BCFString FormatDecimal(double value, int16_t digits);
