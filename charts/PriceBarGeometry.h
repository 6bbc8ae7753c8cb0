#pragma once
// Sizes of price bars and candles at a bar spacing, and when a candle is hollow.

#include <cstdint>
#include <vector>

struct BRGBAColorRec;

namespace vexil {

struct PriceBarSizes
{
    int16_t width;       // 1 below 8 px, 2 below 20, 3 below 45, else 4
    int16_t tickLength;  // 1 up to 15 px, else 2
    int16_t tickThickness;   // 1 up to 25 px, else 2
};

PriceBarSizes PriceBarSizesForSpacing(int16_t barSpacing);
// The smaller of the spacing and the odd number at or just above half the spacing,
// so a wick can sit in the middle of the body; at least 1.
int16_t CandleBodyWidth(int16_t barSpacing);
// A candle colour that would vanish into the background (equal to it, or opaque
// white on a light background) draws hollow, outlined in the inverse colour.
bool CandleIsHollow(const BRGBAColorRec& candle, const BRGBAColorRec& background);

// The box size of a point-and-figure chart at a price: the series' box mark when
// positive, 1 when 0, and for a negative mark 0.5 below 20, 1 below 100, else 2.
double PointAndFigureBoxSize(double boxMark, double price);

struct PointAndFigureBox
{
    double low;
    double high;
};
// The boxes of one column that meet lowest..highest, in drawing order: an X column
// (open below close) boxes from open upwards while below close, an O column from open
// downwards while at or above close; each box [floor(v / step) x step, + step]. Boxes
// beyond the range are skipped without walking them one by one, so a tiny box on a
// wide column stays cheap.
std::vector<PointAndFigureBox> PointAndFigureColumnBoxes(double open, double close, double boxMark, double lowest,
                                                         double highest);

} // namespace vexil
