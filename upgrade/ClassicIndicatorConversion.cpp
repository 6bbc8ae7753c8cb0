/*
 * Turns the bytes of one old plot into current indicators: the plot's type id picks the kinds to
 * create, and the old values are then written over each new indicator's default spec.
 * ConvertClassicIndicator handles the sets and trading-system plots first, then the one-to-one
 * kinds, and lets what remains become a price plot. Each branch creates the indicator before it
 * wraps its spec and the plot's bytes in a PlotWriter, which reads by byte offset and writes by
 * slot number. Reads past the record give zeros and writes past a list are dropped, so a mistaken
 * offset or slot shows up as an odd value, not as an error.
 */
#include "upgrade/ClassicIndicatorConversion.h"

#include "charts/CChartXAxisRec.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "upgrade/ClassicChartTranslators.h"
#include "upgrade/ClassicCodes.h"
#include "upgrade/ClassicFolders.h"

#include <algorithm>
#include <cstring>

namespace vexil {

namespace {

// The old plot's data bytes. A read outside them gives zeros, so a short record
// never reaches past its end.
class OldPlotData
{
public:
    // Keeps a reference, not a copy, so the byte vector must outlive this object.
    explicit OldPlotData(const std::vector<uint8_t>& data) : mData(data) {}

    // Words are big-endian whatever the host: bytes 01 02 give 258, and FF FE give -2.
    int16_t I16(int n) const
    {
        const uint8_t* p = Bytes(n, 2);
        return int16_t((p[0] << 8) | p[1]);
    }
    // Differs from Flag for a word such as 0x0100: Low gives 0 because it drops the high byte,
    // Flag gives 1. Low also keeps a value such as 2, which Flag would turn into 1.
    uint8_t Low(int n) const { return uint8_t(I16(n) & 0xFF); }
    uint8_t Flag(int n) const { return I16(n) != 0 ? 1 : 0; }
    // The bytes are widened to unsigned before shifting, since a first byte of 0x80 or more would
    // not fit a signed int after a shift by 24.
    uint32_t U32(int n) const
    {
        const uint8_t* p = Bytes(n, 4);
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }
    // Takes six bytes, one word per channel. The cast undoes the sign I16 gives: a full channel,
    // 0xFFFF, reads as -1 and becomes 65535 again.
    BRGBAColorRec RGB(int n) const
    {
        return ClassicRGBToRGBA(RGBColor{uint16_t(I16(n)), uint16_t(I16(n + 2)), uint16_t(I16(n + 4))});
    }
    BPrice N4(int n) const
    {
        // Copied out byte by byte, so the number may start at any offset, whatever its alignment.
        FB::N4 number{};
        std::memcpy(number.data(), Bytes(n, 4), 4);
        return BPrice::FromDouble(ClassicNumber4ToDouble(number));
    }
    BPrice N8(int n) const
    {
        FB::N8 number{};
        std::memcpy(number.data(), Bytes(n, 8), 8);
        return BPrice::FromDouble(ClassicNumber8ToDouble(number));
    }
    // A counted text in a slot of size bytes.
    BCFString Text(int n, int size) const { return ClassicPascalText(Bytes(n, size), size_t(size - 1)); }
    // The eight bytes of one line style, still in the old layout. The pointer leads into the
    // plot's data, or to zeros when the record ends too early.
    const uint8_t* Line(int n) const { return Bytes(n, 8); }

private:
    // A read that crosses the end gives zeros for the whole item, not the part that exists: in a
    // record of 10 bytes, Bytes(8, 4) is four zeros.
    const uint8_t* Bytes(int n, int count) const
    {
        // Stands in for an item of any size asked for, so count must stay at or below 256; the
        // largest asked for in this code is a text slot of 34.
        static const uint8_t kZeros[256] = {};
        // The sign is tested first because a negative n cast to size_t would wrap to a huge number
        // and could pass the sum check.
        if (n < 0 || size_t(n) + size_t(count) > mData.size())
            return kZeros;
        return mData.data() + n;
    }

    const std::vector<uint8_t>& mData;
};

// The writes of one old plot into one new indicator's spec. A write into a member
// the kind's default setting lacks is dropped: lists never grow here.
class PlotWriter : public OldPlotData
{
public:
    PlotWriter(const std::vector<uint8_t>& data, const BRGBAColorRec& background, CIndicatorSpec& spec)
        : OldPlotData(data), mBackground(background), mSpec(spec)
    {
    }

    // ---- writing the spec's members
    template <class T, class V>
    static void Put(BVector<T>& list, int k, const V& value)
    {
        // T(value) converts to the list's own element type, so a caller can hand over a plain word
        // for any numeric list.
        if (k >= 0 && k < list.GetCount())
            list[k] = T(value);
    }
    void CalcLong(int k, int32_t v) { Put(mSpec.calcParams.longs, k, v); }
    void CalcPrice(int k, BPrice v) { Put(mSpec.calcParams.prices, k, v); }
    void CalcFlag(int k, uint8_t v) { Put(mSpec.calcParams.flags, k, v); }
    void CalcDate(int k, uint32_t v) { Put(mSpec.calcParams.dates, k, BDate(v)); }
    void CalcText(int k, const BCFString& v) { Put(mSpec.calcParams.texts, k, v); }
    void DisplayLong(int k, int32_t v) { Put(mSpec.displayParams.longs, k, v); }
    void DisplayFlag(int k, uint8_t v) { Put(mSpec.displayParams.flags, k, v); }
    void DisplayText(int k, const BCFString& v) { Put(mSpec.displayParams.texts, k, v); }

    // Callers must test for nullptr, which means that the default setting has fewer lines. A
    // negative k is not caught, so pass constants or loop counters from 0. The pointer holds as
    // long as the list is not resized.
    CIndicatorLineRec* LineRec(int k) { return k < mSpec.lines.GetCount() ? &mSpec.lines[k] : nullptr; }
    void Colour(int k, const BRGBAColorRec& colour)
    {
        if (k < mSpec.colors.GetCount())
            mSpec.colors[k].SetColorForBackground(colour, mBackground);
    }
    // Only the colour of line k's first style, its pattern left as it is.
    void LineColour(int k, const BRGBAColorRec& colour)
    {
        if (CIndicatorLineRec* line = LineRec(k))
            line->line.colors.SetColorForBackground(colour, mBackground);
    }

    // line k <- line +n, shown.
    void LineStyle(int k, int n)
    {
        if (CIndicatorLineRec* line = LineRec(k))
        {
            // Shown even if the user's default hides the line. A caller that wants it hidden has
            // to clear the flag after this call, as case 239 does.
            line->lineShown = 1;
            ConvertClassicLineStyle(line->line, Line(n), mBackground, false);
        }
    }
    // Writes the style of the drop lines but leaves dropLinesShown alone; whether they are drawn
    // is decided by SingleLine, DisplayCodeFive or the default setting.
    void SecondStyle(int k, int n)
    {
        if (CIndicatorLineRec* line = LineRec(k))
            ConvertClassicLineStyle(line->dropLine, Line(n), mBackground, true);
    }
    // One line drawn by the bits at +n, its two styles after them.
    void SingleLine(int n)
    {
        // The block takes 18 bytes: the word of bits, then two styles of eight bytes. For id 110
        // it starts at 2 and so ends at 20, where the price field is read.
        const int16_t bits = I16(n);
        if (CIndicatorLineRec* line = LineRec(0))
        {
            // Bits 1 and 4 show the line; 2, 4 and 8 show the drop lines. A value of 1 thus gives
            // the line alone, 2 the drop lines alone, and 4 both.
            line->lineShown = (bits & 5) != 0 ? 1 : 0;
            line->dropLinesShown = (bits & 14) != 0 ? 1 : 0;
            ConvertClassicLineStyle(line->line, Line(n + 2), mBackground, false);
        }
        SecondStyle(0, n + 10);
    }
    // Old display code 5 drew the moving-average line twice: line 1 gets both styles.
    void DisplayCodeFive(int n, int lineData)
    {
        if (I16(n) != 5)
            return;
        if (CIndicatorLineRec* line = LineRec(1))
            line->dropLinesShown = 1;
        SecondStyle(1, lineData);
    }
    // Old display codes to indicator (1), indicator with its average (3), oscillator (4).
    void DisplayType(int n, int k, int lineData)
    {
        const int16_t d = I16(n);
        // Codes 3 and 16 become 3; 4, 5 and 32 become 4; all others, zero from a short record
        // included, become 1.
        CalcLong(k, d == 3 || d == 16 ? 3 : d == 4 || d == 5 || d == 32 ? 4 : 1);
        DisplayCodeFive(n, lineData);
    }
    void PriceField(int n, int k)
    {
        // Indexed by the old code, entry 0 being a filler: 1 to 3 stay, 4 and 5 both become 4, and
        // 6 to 9 become 8 to 11. A code outside 1 to 9 also gives 4.
        static constexpr int32_t kFields[] = {4, 1, 2, 3, 4, 4, 8, 9, 10, 11};
        const int16_t code = I16(n);
        CalcLong(k, code >= 1 && code <= 9 ? kFields[code] : 4);
    }
    void Shift(int n)
    {
        // The shift takes eight bytes at n: a word, a four-byte number and another word. Only the
        // first shift of the spec is written; a kind without shifts skips the block.
        if (mSpec.shifts.GetCount() == 0)
            return;
        CIndicatorShiftRec& shift = mSpec.shifts[0];
        shift.barShift = I16(n);
        shift.valueShift = N4(n + 2);
        shift.valueUnit = I16(n + 6);
    }
    void Reference(int lineData, int level, int flag)
    {
        // level is the offset of a whole word, not of a four-byte number, so the old reference
        // levels are integers. The line itself is always marked shown, and the word at flag alone
        // sets ref.shown.
        if (mSpec.horzLines.GetCount() == 0)
            return;
        CIndicatorHorzLinesRec& ref = mSpec.horzLines[0];
        ref.line.lineShown = 1;
        ConvertClassicLineStyle(ref.line.line, Line(lineData), mBackground, false);
        ref.level = BPrice::FromDouble(I16(level));
        ref.shown = Flag(flag);
        ref.mirrorMode = 1;
    }
    // The standard oscillator record.
    void LayoutS(int lineA = 8, int lineB = 16, int maType = 26)
    {
        // The display code at 2 and the words at 4 and 6 have fixed places; the parameters move
        // the rest. Id 183 passes 10, 18 and 28, two bytes later than usual for both lines and the
        // last word.
        LineStyle(0, lineA);
        LineStyle(1, lineB);
        DisplayType(2, 2, lineB);
        CalcLong(0, I16(4));
        CalcLong(3, I16(6));
        CalcLong(4, I16(maType));
    }
    // The standard record with a reference line.
    void LayoutR()
    {
        // The reference line's block of 24 to 35 sits between the styles and the last word, which
        // is why that word is read at 38 here and not at 26 as in LayoutS.
        LineStyle(0, 8);
        LineStyle(1, 16);
        Reference(24, 32, 34);
        DisplayType(2, 2, 16);
        CalcLong(0, I16(4));
        CalcLong(3, I16(6));
        CalcLong(4, I16(38));
    }
    // Breadth indicators: the market list's name and whether it is used.
    void Breadth(int period)
    {
        LayoutS();
        // A negative period marks a record without that word; long 1 then keeps the user's
        // default.
        if (period >= 0)
            CalcLong(1, I16(period));
        CalcFlag(0, Flag(40));
        CalcText(0, Text(30, 10));
    }
    // The formula inputs of custom indicators and trading systems.
    void FormulaInputs(int name, int count, int texts, int values)
    {
        // The texts are 34 bytes apart and the values 8, with the name behind them. For id 600 the
        // texts start at 44, so the values start at 44 + 5 * 34 = 214 and the name at 214 + 40 =
        // 254. All five inputs are copied whatever the count says; the count is stored beside
        // them.
        DisplayText(0, Text(name, 34));
        Put(mSpec.docData.longs, 0, int32_t(I16(count)));
        for (int k = 0; k < 5; ++k)
        {
            Put(mSpec.docData.texts, k, Text(texts + 34 * k, 34));
            CalcPrice(k, N8(values + 8 * k));
        }
    }

private:
    BRGBAColorRec mBackground;
    // A reference into an indicator, which must stay alive while the writer is used; the list of
    // new indicators takes care of that.
    CIndicatorSpec& mSpec;
};

// A new indicator of the kind with the user's default setting. Nothing else has
// seen it yet, so its spec is written in place.
std::shared_ptr<CIndicator> MakeIndicator(uint32_t code, int32_t folder)
{
    // The type code and the folder together tell the factory which kind to build.
    CIndicatorIdentityRec identity;
    identity.typeCode = int32_t(code);
    identity.folderSelector = folder;
    return CreateDefaultIndicator(identity, nullptr, false);
}

// Runs for ids 1, 5, 10, 15 and 20; the last three share one layout, a single line block at offset
// 0.
void ConvertPricePlot(PlotWriter& w, int16_t id)
{
    if (id == 1)
    {
        w.Colour(0, w.RGB(2));
        w.Colour(1, w.RGB(8));
        w.Colour(2, w.RGB(14));
        w.DisplayFlag(0, w.Flag(26));
        w.DisplayFlag(1, w.Flag(30));
        // The old choice counts from 1 and the new one from 0, so a word of 1 is stored as 0.
        w.CalcLong(2, w.I16(20) - 1);
    }
    else if (id == 5)
    {
        // Colours 0 to 2 belong to the bar style above, so the candle colours go to 3 to 6, read
        // at 2, 8, 14 and 20.
        for (int k = 0; k < 4; ++k)
            w.Colour(3 + k, w.RGB(2 + 6 * k));
        w.DisplayFlag(3, w.Flag(28));
        // The word is an old indicator code, not a plain number, so it needs translating before it
        // is stored.
        w.CalcLong(3, ConvertClassicIndicatorCode(w.I16(30)));
    }
    else if (id == 10 || id == 15 || id == 20)
        w.SingleLine(0);
}

// The box and reversal settings belong to the chart's x axis, not to the indicator, which receives
// just two colours.
void ConvertPointAndFigure(PlotWriter& w, CChartXAxisRec& xAxis)
{
    // The old record has colours but no line styles here, so LineColour is used and the widths and
    // patterns of the default setting survive.
    w.LineColour(1, w.RGB(2));
    w.LineColour(2, w.RGB(8));
    xAxis.pointAndFigure = 1;
    xAxis.pointFigure.boxMethod = w.I16(22);
    xAxis.pointFigure.boxSize = w.N4(24);
    xAxis.pointFigure.reversalMethod = w.I16(28);
    xAxis.pointFigure.reversalBoxes = w.I16(30);
    xAxis.pointFigure.reversalPercent = w.N4(32);
}

// The kinds of one indicator each; false for an id without an entry.
bool ConvertIndicatorKind(PlotWriter& w, int16_t id)
{
    // Each case lists byte offsets of the old record against slots of the new spec. The order
    // within a case matters where a helper sets a flag that another line clears. Members not
    // written keep the user's default.
    switch (id)
    {
        case 110:
            w.SingleLine(2);
            w.PriceField(20, 0);
            w.Shift(22);
            return true;
        case 180:
            w.LineStyle(0, 8);
            w.LineStyle(1, 16);
            w.CalcLong(1, w.I16(2));
            w.CalcPrice(0, w.N4(4));
            w.CalcLong(0, w.I16(24));
            w.PriceField(28, 3);
            w.CalcLong(2, w.I16(30));
            w.Shift(32);
            return true;
        case 182: case 201: case 204: case 205: case 230: case 231: case 234: case 235: case 236: case 237:
        case 240: case 260: case 261:
            w.LayoutS();
            return true;
        case 183:
            w.LayoutS(10, 18, 28);
            return true;
        case 184:
            w.LineStyle(0, 2);
            w.CalcPrice(0, w.N4(10));
            w.CalcPrice(1, w.N4(14));
            w.CalcPrice(2, w.N4(18));
            return true;
        case 185: case 187: case 233:
            w.LayoutR();
            return true;
        case 190:
            // Has to come before DisplayType, which turns the drop lines on again for display code
            // 5. Clearing them afterwards would lose that case.
            if (CIndicatorLineRec* line = w.LineRec(1))
                line->dropLinesShown = 0;
            w.LineStyle(0, 10);
            w.LineStyle(1, 18);
            w.CalcLong(1, w.I16(4));
            w.CalcLong(0, w.I16(6));
            w.DisplayType(2, 2, 18);
            w.CalcLong(3, w.I16(8));
            w.CalcLong(4, w.I16(38));
            w.PriceField(36, 5);
            return true;
        case 200:
            w.LineStyle(0, 14);
            w.LineStyle(1, 22);
            w.Reference(46, 54, 56);
            w.CalcLong(0, w.I16(6));
            w.CalcLong(1, w.I16(2));
            // The display code sits at 4 and goes to long 4, not to the usual 2 and 2, because
            // both places are taken by another value in this record.
            w.DisplayType(4, 4, 22);
            w.CalcLong(2, w.I16(8));
            w.CalcLong(3, w.I16(58));
            return true;
        case 202:
            w.LayoutS();
            w.CalcLong(1, w.I16(28));
            w.PriceField(46, 5);
            w.Shift(74);
            return true;
        case 203:
            w.LayoutS();
            w.CalcDate(0, w.U32(30));
            return true;
        case 206:
            w.LineStyle(0, 8);
            w.CalcPrice(0, w.N4(42));
            w.CalcLong(0, w.I16(4));
            w.CalcLong(1, w.I16(6));
            return true;
        case 232: case 242:
            w.LayoutS();
            w.CalcLong(1, w.I16(28));
            return true;
        case 238:
            w.LayoutS();
            w.CalcLong(1, w.I16(28));
            // The word at 28 serves twice: 13 gives long 1 = 13 and the flag set, while 0 clears
            // the flag as well.
            w.CalcFlag(0, w.Flag(28));
            return true;
        case 239:
            // Styles are read at 2, 10, 18 and 26. LineStyle marks each line as shown, so the
            // hiding loop below has to run after this one.
            for (int k = 0; k < 4; ++k)
                w.LineStyle(k, 2 + 8 * k);
            // The lines start hidden; their old colours wait for the user to show them.
            for (int k = 0; k < 4; ++k)
                if (CIndicatorLineRec* line = w.LineRec(k))
                    line->lineShown = 0;
            return true;
        case 241:
            w.LayoutS();
            w.CalcPrice(0, w.N4(42));
            w.CalcLong(1, w.I16(46));
            return true;
        case 243:
            // Bits 1 to 5 of the word move down to bits 0 to 4 and bit 0 is dropped: 0x0A becomes
            // 5.
            w.CalcLong(3, (w.I16(0) >> 1) & 31);
            for (int k = 0; k < 5; ++k)
                w.LineStyle(k, 8 + 8 * k);
            w.CalcLong(0, w.I16(2));
            w.CalcLong(1, w.I16(4));
            w.CalcLong(2, w.I16(6));
            return true;
        case 250: case 257:
            w.Breadth(42);
            return true;
        case 251:
            w.Breadth(28);
            return true;
        case 255: case 270:
            w.Breadth(-1);
            return true;
        case 280:
            w.CalcText(0, w.Text(12, 12));
            w.CalcLong(0, w.I16(60));
            w.CalcLong(1, w.I16(24));
            w.CalcDate(0, w.U32(26));
            // The choice is stored as a four-character code in a long; a word other than 1 gives
            // 'Data'.
            w.CalcLong(2, int32_t(w.I16(36) == 1 ? FourCharCode("Bars") : FourCharCode("Data")));
            w.Colour(0, w.RGB(102));
            w.Colour(1, w.RGB(108));
            w.Colour(2, w.RGB(114));
            w.DisplayFlag(0, w.Flag(126));
            w.DisplayFlag(1, w.Flag(130));
            w.CalcLong(3, w.I16(120) - 1);
            // This block ends at 182 + 18 = 200, where the price field follows.
            w.SingleLine(182);
            w.PriceField(200, 4);
            w.Shift(202);
            return true;
        case 281: case 282:
            w.CalcText(0, w.Text(12, 12));
            w.CalcLong(0, w.I16(60));
            w.CalcLong(1, w.I16(24));
            w.CalcDate(0, w.U32(26));
            w.LineStyle(0, 4);
            w.PriceField(30, 2);
            return true;
        case 600:
            w.SingleLine(0);
            w.FormulaInputs(254, 42, 44, 214);
            return true;
        default:
            // ConvertClassicIndicator ignores this result, so an id known to IndicatorCode but not
            // listed here would yield an indicator with plain default settings.
            return false;
    }
}

// Must list the same ids as ConvertIndicatorKind. An id absent here returns 0, and the caller then
// treats the plot as a price plot.
uint32_t IndicatorCode(int16_t id)
{
    switch (id)
    {
        case 110: return FourCharCode("Data");
        case 180: return FourCharCode("BBnd");
        case 182: return FourCharCode("CCIn");
        case 183: return FourCharCode("ROCh");
        case 184: return FourCharCode("Para");
        case 185: return FourCharCode("WilR");
        case 187: return FourCharCode("RSIn");
        case 190: return FourCharCode("MACD");
        case 200: return FourCharCode("Stoc");
        case 201: return FourCharCode("DPOs");
        case 202: return FourCharCode("LRFo");
        case 203: return FourCharCode("Perf");
        case 204: return FourCharCode("TRIX");
        case 205: return FourCharCode("WmAD");
        case 206: return FourCharCode("ZZag");
        case 230: return FourCharCode("OBVo");
        case 231: return FourCharCode("AcDi");
        case 232: return FourCharCode("ChOs");
        case 233: return FourCharCode("MFIn");
        case 234: return FourCharCode("NVIn");
        case 235: return FourCharCode("PVIn");
        case 236: return FourCharCode("PVTr");
        case 237: return FourCharCode("EOMv");
        case 238: return FourCharCode("Forc");
        case 239: return FourCharCode("WMFI");
        case 240: return FourCharCode("ATRa");
        case 241: return FourCharCode("StdD");
        case 242: return FourCharCode("VolC");
        case 243: return FourCharCode("ADXR");
        case 250: return FourCharCode("ADLi");
        case 251: return FourCharCode("McOs");
        case 255: return FourCharCode("HiLo");
        case 257: return FourCharCode("UpDn");
        case 260: return FourCharCode("PutC");
        case 261: return FourCharCode("BPVI");
        case 270: return FourCharCode("TRIN");
        case 280: return FourCharCode("PrcO");
        case 281: return FourCharCode("RelP");
        case 282: return FourCharCode("Sprd");
        case 600: return FourCharCode("CstI");
        default: return 0;
    }
}

// kind is 1, 2 or 3, checked by the caller. Each has its own display block, and all three share
// the formula inputs at the end.
void ConvertSystemPlot(PlotWriter& w, int16_t kind)
{
    if (kind == 1)
    {
        w.DisplayFlag(0, w.Low(22));
        w.Colour(0, w.RGB(26));
        w.DisplayLong(0, w.I16(24));
        w.DisplayFlag(1, w.Low(4));
        w.DisplayLong(7, w.I16(6));
        w.DisplayLong(1, w.I16(8));
        w.Colour(1, w.RGB(10));
        w.Colour(2, w.RGB(16));
        w.DisplayFlag(2, w.Low(32));
        w.DisplayLong(2, w.I16(34));
        w.DisplayFlag(3, w.Low(36));
        // No old word is read for these two flags; they are switched on for every converted plot
        // of this kind.
        w.DisplayFlag(4, 1);
        w.DisplayFlag(5, 1);
        // The new order alternates between two old groups of three words, 38 to 42 and 44 to 48:
        // colour 3 comes from 38, colour 4 from 44, colour 5 from 40. The words are old colour
        // codes, not RGB values, so they pass through ClassicColorToRGB first.
        static constexpr int kMarkerColours[] = {38, 44, 40, 46, 42, 48};
        for (int k = 0; k < 6; ++k)
            w.Colour(3 + k, ClassicRGBToRGBA(ClassicColorToRGB(w.I16(kMarkerColours[k]))));
        w.LineStyle(0, 50);
        w.LineStyle(1, 58);
        w.DisplayFlag(6, w.Low(66));
        w.DisplayFlag(7, w.Low(68));
        // The word at 32 is used a second time; it already set flag 2.
        w.DisplayFlag(8, w.Low(32));
        w.DisplayLong(3, w.I16(92));
        w.Colour(9, w.RGB(72));
        w.Colour(10, w.RGB(80));
        // Here the new value is one higher than the old: 0 becomes 1.
        w.DisplayLong(6, w.I16(88) + 1);
        w.DisplayFlag(9, w.Low(90));
    }
    else if (kind == 2)
        w.SingleLine(232);
    else
    {
        w.SingleLine(310);
        w.CalcLong(1, w.I16(328));
        // Prices 0 to 4 are taken by the formula inputs written below, so this plot's own numbers
        // start at 5. Their order differs from the record's, and the one at 338 is a four-byte
        // number among eight-byte ones.
        w.CalcPrice(5, w.N8(350));
        w.CalcPrice(6, w.N8(342));
        w.CalcPrice(7, w.N4(338));
        w.CalcPrice(8, w.N8(330));
        w.CalcPrice(9, w.N8(358));
        w.CalcLong(2, w.I16(366));
        w.CalcFlag(0, w.Low(368));
        w.CalcPrice(10, w.N8(370));
        w.CalcLong(3, w.I16(378));
        w.CalcPrice(11, w.N8(380));
    }
    // The same arithmetic as for id 600: 514 + 170 = 684 for the values and 684 + 40 = 724 for the
    // name.
    w.FormulaInputs(724, 512, 514, 684);
}

} // namespace

void ConvertClassicIndicator(std::vector<std::shared_ptr<CIndicator>>& indicators, const FB::plotInfoRec& plot,
                             BRGBAColorRec background, CChartXAxisRec& xAxis)
{
    indicators.clear();
    const std::vector<uint8_t>& data = plot.data;
    // Adds the indicator to the list before handing out its spec, so the list keeps the indicator
    // alive while a PlotWriter refers to that spec.
    const auto make = [&](uint32_t code, int32_t folder) {
        std::shared_ptr<CIndicator> indicator = MakeIndicator(code, folder);
        indicators.push_back(indicator);
        return indicator->GetSpec();
    };
    const int16_t id = plot.typeId;
    if (id == 105)
    {
        // Bits 1 to 5 stand for the five averages and bit 0 is ignored: a mask of 0x0A makes the
        // first and the third.
        const int16_t mask = OldPlotData(data).I16(0);
        for (int k = 1; k <= 5; ++k)
        {
            if ((mask & (1 << k)) == 0)
                continue;
            // Each average has a block of 40 bytes from offset 6, so the third starts at 86. In it
            // come a word, the eight-byte shift at +2 and the line style at +10; the words at 2
            // and 4 are shared by the whole set.
            const int b = 6 + 40 * (k - 1);
            PlotWriter w(data, background, *make(FourCharCode("MovA"), kFolderBuiltIn));
            w.LineStyle(0, b + 10);
            w.CalcLong(0, w.I16(4));
            w.CalcLong(1, w.I16(b));
            w.CalcLong(2, w.I16(2));
            w.Shift(b + 2);
        }
        return;
    }
    if (id == 197)
    {
        // A value of 6 makes both indicators, bull first, from the same line block and the same
        // word at 20.
        const int16_t bits = OldPlotData(data).I16(32);
        for (const auto& [bit, code] : {std::pair{2, FourCharCode("BulP")}, std::pair{4, FourCharCode("BerP")}})
        {
            if ((bits & bit) == 0)
                continue;
            PlotWriter w(data, background, *make(code, kFolderBuiltIn));
            w.SingleLine(2);
            w.CalcLong(0, w.I16(20));
        }
        return;
    }
    if (id == 700)
    {
        static constexpr uint32_t kSystemKinds[] = {FourCharCode("TSPl"), FourCharCode("BWav"), FourCharCode("EqLn")};
        // Checked before anything is created, so an unknown kind leaves the list empty. A record
        // too short to hold the word reads as kind 0 and ends here too.
        const int16_t kind = OldPlotData(data).I16(508);
        if (kind < 1 || kind > 3)
            return;
        PlotWriter w(data, background, *make(kSystemKinds[kind - 1], kFolderTradingSystem));
        ConvertSystemPlot(w, kind);
        return;
    }
    // A code of 0 means that the id is no indicator, and control goes on to the price plots.
    if (const uint32_t code = IndicatorCode(id))
    {
        PlotWriter w(data, background, *make(code, id == 600 ? kFolderCustomIndicator : kFolderBuiltIn));
        ConvertIndicatorKind(w, id);
        return;
    }
    // Id 10 and unknown ids both become 'Clos', but only id 10 has its line block read below; an
    // unknown id keeps the default look, since its layout is not known.
    const uint32_t style = id == 1    ? FourCharCode("Bars")
                           : id == 5  ? FourCharCode("Cand")
                           : id == 15 ? FourCharCode("Volu")
                           : id == 20 ? FourCharCode("OInt")
                           : id == 50 ? FourCharCode("PntF")
                                      : FourCharCode("Clos");
    PlotWriter w(data, background, *make(style, kFolderBuiltIn));
    if (id == 50)
        ConvertPointAndFigure(w, xAxis);
    else if (id == 1 || id == 5 || id == 10 || id == 15 || id == 20)
        ConvertPricePlot(w, id);
}

} // namespace vexil
