#pragma once
// The display-type pop-up and the moving-average controls that several plot panes
// share: 2751 display type (1 the indicator alone, 3 with its average, 4 the
// oscillator of the two), 2760 the group's label, 2761 the average's length, 2762
// its colour, 2763 its style button and 2770 its type. The average's controls show
// only with an average, and are read back only when they were shown.

#include "ui/BColorButton.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"

#include <cstdint>

class CIndicatorSpec;
struct BRGBAColorRec;

class InspectorMAGroup
{
public:
    static constexpr int32_t kLength = 2761;
    static constexpr int32_t kStyle = 2763;

    void Define(WindowRef window);
    // The two menus; the length takes at most 5 digits.
    void SetUp();
    // Calculation parameters 2, 3 and 4 and line record 1 of spec.
    void Update(const CIndicatorSpec& spec, const BRGBAColorRec& background);
    void Pull(CIndicatorSpec& spec, const BRGBAColorRec& background) const;
    // The display type the last Update showed.
    int32_t GetShownDisplayType() const { return shownDisplayType; }
    // The length field's number differs from the stored length.
    bool LengthChanged(const CIndicatorSpec& spec) const;

private:
    BPopupMenu displayType;   // 2751
    BStaticText label;        // 2760
    BEditText length;         // 2761
    BColorButton color;       // 2762
    BControl style;           // 2763
    BPopupMenu type;          // 2770
    int32_t shownDisplayType = 1;
};
