#pragma once
// The chart window's layouts: the 22 cell tables in a 10000 x 10000 square, the
// pixel rectangle of a cell in a charts area, and the window's minimum height.
// No window is needed; the tables are built once per process and only read after.

#include "charts/TextItemGeometry.h"
#include "foundation/MacTypes.h"

#include <cstdint>
#include <span>

// One cell of a layout, in units of the 10000-unit square.
struct CChartWindowLayoutRec
{
    float x = 0;          // left edge
    float y = 0;          // top edge, 0 at the top
    float width = 10000;
    float height = 10000;
    int32_t lastColumn = 0;   // columns - 1 of the grid the cell belongs to
    int32_t lastRow = 0;      // rows - 1 of that grid
    int32_t column = 0;
    int32_t row = 0;
};

namespace vexil {

inline constexpr uint32_t kLayoutSingle = FourCharCode("CL11");
// Window size limits that do not depend on the layout.
inline constexpr int16_t kChartWindowMinimumWidth = 617;
inline constexpr int16_t kChartWindowMaximumSize = 16000;

// Builds the tables on the first call; later calls do nothing. Every operation
// below calls it, so a caller never has to.
void BuildLayoutTables();

// The codes that have a cell table, in the layout menu's order.
std::span<const uint32_t> GetLayoutCodes();

// A copy of the cell; the full-square default for a code without a table, a negative
// index or an index past the layout's cells. The plain numbers 1 to 4 stand for
// 'CL11' to 'CL14' here only.
CChartWindowLayoutRec GetLayoutCell(uint32_t code, int32_t index);

// Cells of the layout; 1 for a code without a table.
int32_t GetLayoutCellCount(uint32_t code);

// Rows the layout stacks (the minimum height counts them); 1 without a table.
int32_t GetLayoutRowCount(uint32_t code);

// The cell's rectangle in whole pixels within the area (x, y, width, height), with
// `padding` pixels between neighbouring cells; with padding 0 the cells tile the
// area exactly.
ChartRect GetLayoutCellRect(uint32_t code, int32_t index, float areaX, float areaY, float areaWidth,
                            float areaHeight, int32_t padding);

// rows x 100 + toolbarBottom + (rows + 1) x padding, in single precision, truncated.
int16_t GetLayoutMinimumHeight(uint32_t code, float toolbarBottom, int32_t padding);

} // namespace vexil
