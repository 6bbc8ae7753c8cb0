#pragma once
// The binding layer of the inspector's controllers. A controller states its pane as a
// table of InspectorBinding rows over its item copy; the bindings attach the controls,
// give pop-ups their menus and fields their key filters, show the copy, read every
// control back in table order (PullState) and follow the commit rules: pop-ups, check
// boxes, radio groups and colour buttons commit on every hit; a text field commits when
// it loses the focus holding a value that differs from the copy's ("020" over 20 sends
// nothing); a style button commits when its menu changed the line. Each commit sends
// the payload (the item copy unless told otherwise) as one 'CVDC' change.
//
// The builders below make the common rows; a row's member is reached by a callable
// taking Item& and answering a reference to it.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BDateLimits.h"
#include "foundation/BPrice.h"
#include "foundation/CharacterFilters.h"
#include "foundation/AlertSeam.h"
#include "foundation/EventTarget.h"
#include "indicators/engine/CIndicatorLineRec.h"
#include "indicators/engine/StoreDualLineColors.h"
#include "inspector/ui/InspectorBinding.h"
#include "inspector/ui/InspectorControlSet.h"
#include "inspector/ui/InspectorPriceText.h"
#include "ui/DateFieldCheck.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

template <class Item>
class InspectorBindings
{
public:
    using Row = InspectorBinding<Item>;

    // Takes the controller's table; item (and payload, when the change carries
    // something else than the item) must outlive the bindings.
    void Bind(CChartInspectorWindow* window, Item& item, std::vector<Row> table, void* payload = nullptr)
    {
        copy = &item;
        data = payload != nullptr ? payload : static_cast<void*>(&item);
        rows = std::move(table);
        controls.Reset(window);
        for (const Row& row : rows)
            controls.Add(row.id, row.kind);
    }

    // DefineWidgets: binds every row's control by id.
    void Define() { controls.Attach(); }

    // SetWidgets: menus and key filters. A pop-up without a menu of its row keeps the
    // items its form lists.
    void SetUp()
    {
        for (int32_t i = 0; i < Count(); ++i) {
            const Row& row = rows[size_t(i)];
            if (row.menu)
                controls.InstallMenu(i, row.menu());
            else if (row.kind == InspectorControlKind::kPopup)
                controls.KeepFormMenu(i);
            if (row.kind == InspectorControlKind::kEdit)
                controls.InstallKeyFilter(i, row.filter, row.maxLength);
        }
    }

    // UpdateWidgets: every row from the copy, then the visibility hooks.
    void Update()
    {
        const BRGBAColorRec& background = controls.GetBackground();
        for (int32_t i = 0; i < Count(); ++i) {
            const Row& row = rows[size_t(i)];
            if (row.format)
                controls.ShowText(i, row.format(*copy));
            else if (row.get)
                controls.ShowValue(i, row.get(*copy));
            else if (row.kind == InspectorControlKind::kColor)
                controls.ShowColor(i, ColorsOf(row).GetColorForBackground(background, false));
        }
        ShowVisibility();
    }
    // The visibility hooks alone.
    void ShowVisibility()
    {
        for (int32_t i = 0; i < Count(); ++i) {
            if (const Row& row = rows[size_t(i)]; row.shownIf)
                controls.SetVisible(i, row.shownIf(*copy));
        }
    }

    // PullState: every row that reads back, in table order, into the copy.
    void Pull()
    {
        const BRGBAColorRec& background = controls.GetBackground();
        for (int32_t i = 0; i < Count(); ++i) {
            const Row& row = rows[size_t(i)];
            if (row.readIf && !row.readIf(*copy))
                continue;
            if (row.parse)
                row.parse(*copy, controls.GetText(i));
            else if (row.set)
                row.set(*copy, controls.GetValue(i));
            else if (row.pair)
                row.pair(*copy).SetColorForBackground(controls.ReadColor(i), background);
            else if (row.kind == InspectorControlKind::kColor)
                StoreDualLineColors(row.line(*copy), controls.ReadColor(i), background);
        }
    }

    void Send() { controls.Send(data); }

    // A rule over the whole item, given it before and after a commit (a range whose
    // bounds must stay in order): a commit it answers false for is refused with a
    // beep, the copy and the controls going back to what they were. None by default.
    void RefuseUnless(std::function<bool(const Item& before, const Item& after)> rule) { accepts = std::move(rule); }

    // ---- The controller's event handlers
    // A hit commits pop-ups, check boxes, radio groups and colour buttons; 0.
    OSStatus HitAndEdited(ControlRef control)
    {
        const int32_t i = controls.IndexOf(control);
        if (i >= 0 && rows[size_t(i)].CommitsOnHit())
            Commit();
        return 0;
    }
    // A field that loses or gains the focus commits when its value differs; -9874
    // always, so that the platform's focus handling goes on.
    OSStatus FocusChange(ControlRef control)
    {
        const int32_t i = controls.IndexOf(control);
        if (i >= 0 && FieldDiffers(i)) {
            const Row& row = rows[size_t(i)];
            const BCFString text = controls.GetText(i);
            if (row.refuses && row.refuses(text)) {
                // Shown back before the refusal speaks, so that the focus the alert
                // takes finds nothing left to commit.
                controls.ShowText(i, row.format(*copy));
                if (row.refusal)
                    row.refusal(text);
                return vexil::kEventNotHandledErr;
            }
            if (row.beforeCommit)
                row.beforeCommit();
            Commit();
        }
        return vexil::kEventNotHandledErr;
    }
    // A style button pops the style menu and sends a changed line without reading
    // the other controls; 0 for a style button, else -9874.
    OSStatus Click(ControlRef control)
    {
        const int32_t i = controls.IndexOf(control);
        if (i < 0 || rows[size_t(i)].kind != InspectorControlKind::kStyle)
            return vexil::kEventNotHandledErr;
        const Row& row = rows[size_t(i)];
        if (controls.PopupStyleMenu(row.line(*copy), i, row.withAdornment, row.lineOnly))
            Send();
        return 0;
    }

    // True when the text field of id holds a value other than the copy's.
    bool FieldDiffers(int32_t index) const
    {
        const Row& row = rows[size_t(index)];
        return row.kind == InspectorControlKind::kEdit && row.differs && row.differs(*copy, controls.GetText(index));
    }

    // The current value of a bound pop-up, check box or radio group; for hooks that
    // depend on another control.
    int32_t ValueOf(int32_t id) const { return controls.GetValue(controls.IndexOf(id)); }
    // Shows value in a bound pop-up, check box or radio group (no commit).
    void ShowValue(int32_t id, int32_t value) { controls.ShowValue(controls.IndexOf(id), value); }

    int32_t Count() const { return int32_t(rows.size()); }
    int32_t IndexOf(int32_t id) const { return controls.IndexOf(id); }
    // The wrapper of a bound id (the id must be in the table).
    BControl& Control(int32_t id) const { return controls.At(controls.IndexOf(id)); }
    InspectorControlSet& Controls() { return controls; }

    // ---- Builders
    // A decimal integer; adjust (when given) changes the number read before it is stored.
    template <class Ref>
    static Row IntField(int32_t id, Ref ref, KeyFilterProcPtr filter, int32_t maxLength,
                        std::function<int32_t(int32_t)> adjust = nullptr)
    {
        using T = std::remove_reference_t<decltype(ref(std::declval<Item&>()))>;
        Row row = Field(id, filter, maxLength);
        row.format = [ref](const Item& item) { return BCFString::FromInteger(int32_t(ref(Mut(item)))); };
        row.parse = [ref, adjust](Item& item, const BCFString& text) {
            const int32_t value = text.GetIntValue();
            ref(item) = T(adjust ? adjust(value) : value);
        };
        row.differs = [ref](const Item& item, const BCFString& text) {
            return text.GetIntValue() != int32_t(ref(Mut(item)));
        };
        return row;
    }
    // A price shown with a decimals code of BPrice::Format, read with the price
    // preferences' markers, compared by the rounded equality of BPrice.
    template <class Ref>
    static Row PriceField(int32_t id, Ref ref, int16_t decimals, bool thousands, KeyFilterProcPtr filter,
                          int32_t maxLength)
    {
        return PriceText(id, ref, filter, maxLength, [decimals, thousands](BPrice p) {
            return p.Format(decimals, thousands, false);
        }, [](const BCFString& text) { return BPrice::Parse(text); });
    }
    // A line-study price: at least two of up to six decimals; number characters, 30 at most.
    template <class Ref>
    static Row StudyPriceField(int32_t id, Ref ref)
    {
        return PriceText(id, ref, FilterNumberChars, 30, [](BPrice p) { return FormatStudyPrice(p); },
                         [](const BCFString& text) { return ParseStudyPrice(text); });
    }
    // A date (raw seconds, 0 none) under the date preferences; digits, "/" and "-",
    // 10 characters at most; a text that is no date reads as 0.
    template <class Ref>
    static Row DateField(int32_t id, Ref ref)
    {
        Row row = Field(id, FilterDateChars, 10);
        row.format = [ref](const Item& item) { return BDate(uint32_t(ref(Mut(item)))).Format(); };
        // Read with another control's commit, a date past the last one kept leaves the
        // date as it was; leaving the field refuses it.
        row.parse = [ref](Item& item, const BCFString& text) {
            ref(item) = vexil::ParseTypedDateOr(text, BDate(uint32_t(ref(item)))).GetSeconds();
        };
        row.differs = [ref](const Item& item, const BCFString& text) {
            return ParseDate(text) != uint32_t(ref(Mut(item)));
        };
        RefusePastLastDate(row);
        return row;
    }
    // A date field refuses a date past the last one the program keeps, in the date
    // alert, rather than storing that last date.
    static void RefusePastLastDate(Row& row)
    {
        row.refuses = [](const BCFString& text) {
            bool pastLast = false;
            vexil::ParseTypedDate(text, pastLast);
            return pastLast;
        };
        row.refusal = [](const BCFString& text) { vexil::AlertUnkeptDate(BCFString("Date"), text); };
    }

    // A pop-up whose item index is the member plus offset.
    template <class Ref>
    static Row Popup(int32_t id, Ref ref, int32_t offset = 0)
    {
        return Valued(id, InspectorControlKind::kPopup, ref, offset);
    }
    // A pop-up with its own mapping between item index and item.
    static Row MappedPopup(int32_t id, std::function<int32_t(const Item&)> get, std::function<void(Item&, int32_t)> set)
    {
        return Mapped(id, InspectorControlKind::kPopup, std::move(get), std::move(set));
    }
    // A radio group with its own mapping between button number and item.
    static Row MappedRadio(int32_t id, std::function<int32_t(const Item&)> get, std::function<void(Item&, int32_t)> set)
    {
        return Mapped(id, InspectorControlKind::kRadio, std::move(get), std::move(set));
    }
    // A check box over a flag member: checked when not 0, stored as 1 or 0.
    template <class Ref>
    static Row Check(int32_t id, Ref ref)
    {
        using T = std::remove_reference_t<decltype(ref(std::declval<Item&>()))>;
        Row row;
        row.id = id;
        row.kind = InspectorControlKind::kCheck;
        row.get = [ref](const Item& item) { return ref(Mut(item)) != T(0) ? 1 : 0; };
        row.set = [ref](Item& item, int32_t value) { ref(item) = T(value == 1 ? 1 : 0); };
        return row;
    }
    // A radio group whose button number is the member plus offset.
    template <class Ref>
    static Row Radio(int32_t id, Ref ref, int32_t offset = 1)
    {
        return Valued(id, InspectorControlKind::kRadio, ref, offset);
    }
    // The colour of a line record for the current background.
    template <class LineRef>
    static Row Color(int32_t id, LineRef line)
    {
        Row row;
        row.id = id;
        row.kind = InspectorControlKind::kColor;
        row.line = line;
        return row;
    }
    // A colour pair that belongs to no line record, for the current background: shown
    // from and stored into the half the background selects, the other half kept.
    template <class PairRef>
    static Row ColorPair(int32_t id, PairRef pair)
    {
        Row row;
        row.id = id;
        row.kind = InspectorControlKind::kColor;
        row.pair = pair;
        return row;
    }
    // The style button of a line record: the full menu, the menu without
    // adornments, or thickness only.
    template <class LineRef>
    static Row Style(int32_t id, LineRef line, bool withAdornment = true, bool lineOnly = false)
    {
        Row row;
        row.id = id;
        row.kind = InspectorControlKind::kStyle;
        row.line = line;
        row.withAdornment = withAdornment;
        row.lineOnly = lineOnly;
        return row;
    }
    // A label or group container: shown or hidden by ShownIf, never read.
    static Row Label(int32_t id, std::function<BCFString(const Item&)> text = nullptr)
    {
        Row row;
        row.id = id;
        row.kind = InspectorControlKind::kLabel;
        row.format = std::move(text);
        return row;
    }
    static Row Group(int32_t id)
    {
        Row row;
        row.id = id;
        row.kind = InspectorControlKind::kGroup;
        return row;
    }
    // A text field of the controller's own format.
    static Row Field(int32_t id, KeyFilterProcPtr filter, int32_t maxLength)
    {
        Row row;
        row.id = id;
        row.kind = InspectorControlKind::kEdit;
        row.filter = filter;
        row.maxLength = maxLength;
        return row;
    }
    // Clamps read back to [lo, hi].
    static std::function<int32_t(int32_t)> ClampTo(int32_t lo, int32_t hi)
    {
        return [lo, hi](int32_t value) { return std::clamp(value, lo, hi); };
    }

private:
    // Pull and Send, unless the item pulled breaks the rule: then the copy and the
    // controls go back to what they were, with a beep. True when sent.
    bool Commit()
    {
        const Item before = *copy;
        Pull();
        if (accepts && !accepts(before, *copy)) {
            *copy = before;
            Update();
            vexil::Beep();
            return false;
        }
        Send();
        return true;
    }

    // Members are reached through the same callable for showing and reading.
    static Item& Mut(const Item& item) { return const_cast<Item&>(item); }

    static uint32_t ParseDate(const BCFString& text)
    {
        BDate date;
        date.SetFromString(text);
        return date.GetSeconds();
    }

    template <class Ref, class FormatFn, class ParseFn>
    static Row PriceText(int32_t id, Ref ref, KeyFilterProcPtr filter, int32_t maxLength, FormatFn format,
                         ParseFn parse)
    {
        Row row = Field(id, filter, maxLength);
        row.format = [ref, format](const Item& item) { return format(BPrice(ref(Mut(item)))); };
        row.parse = [ref, parse](Item& item, const BCFString& text) { ref(item) = parse(text); };
        row.differs = [ref, parse](const Item& item, const BCFString& text) {
            return parse(text) != BPrice(ref(Mut(item)));
        };
        return row;
    }

    static Row Mapped(int32_t id, InspectorControlKind kind, std::function<int32_t(const Item&)> get,
                      std::function<void(Item&, int32_t)> set)
    {
        Row row;
        row.id = id;
        row.kind = kind;
        row.get = std::move(get);
        row.set = std::move(set);
        return row;
    }

    // The colours a colour button shows: its own pair, else its line's.
    const CChartDualRGBARec& ColorsOf(const Row& row) const
    {
        return row.pair ? row.pair(*copy) : row.line(*copy).line.colors;
    }

    template <class Ref>
    static Row Valued(int32_t id, InspectorControlKind kind, Ref ref, int32_t offset)
    {
        using T = std::remove_reference_t<decltype(ref(std::declval<Item&>()))>;
        Row row;
        row.id = id;
        row.kind = kind;
        row.get = [ref, offset](const Item& item) { return int32_t(ref(Mut(item))) + offset; };
        row.set = [ref, offset](Item& item, int32_t value) { ref(item) = T(value - offset); };
        return row;
    }

    Item* copy = nullptr;
    void* data = nullptr;
    std::function<bool(const Item&, const Item&)> accepts;
    std::vector<Row> rows;
    InspectorControlSet controls;
};
