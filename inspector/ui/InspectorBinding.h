#pragma once
// One row of an inspector controller's control table: the control's id and kind, how
// its value is shown from the controller's item copy and read back into it, the key
// filter and maximum length of a text field, and the hooks by which a controller
// states its exceptions (controls of a hidden group not read back, visibility, a step
// before a field's commit, a clamp on an integer read back). Rows are plain values;
// InspectorBindings binds them to the pane's controls.

#include "foundation/BCFString.h"
#include "foundation/MenuModel.h"
#include "ui/TextInputRules.h"

#include <cstdint>
#include <functional>

class CChartDualRGBARec;
class CIndicatorLineRec;

enum class InspectorControlKind
{
    kEdit,     // text field: commits on leaving it, when the parsed value differs
    kPopup,    // pop-up menu: commits on every hit
    kCheck,    // check box: commits on every hit
    kRadio,    // radio group: commits on every hit
    kColor,    // colour button: commits on every hit; a line's through StoreDualLineColors,
               // a colour pair's into the half the background selects
    kStyle,    // style button: pops the window's line-style menu, commits a changed line
    kLabel,    // static text: never commits
    kGroup,    // group container: never commits
};

template <class Item>
struct InspectorBinding
{
    using Predicate = std::function<bool(const Item&)>;

    int32_t id = 0;
    InspectorControlKind kind = InspectorControlKind::kLabel;

    // Text fields. The filter and maximum govern typing and pasting only.
    KeyFilterProcPtr filter = nullptr;
    int32_t maxLength = 0;
    std::function<BCFString(const Item&)> format;
    std::function<void(Item&, const BCFString&)> parse;
    // The commit rule: true when the text's value differs from the item's.
    std::function<bool(const Item&, const BCFString&)> differs;
    // A text the field refuses at its commit: the field shows the item's value again,
    // then refusal says why (an alert), and nothing is sent. None: every text commits.
    std::function<bool(const BCFString&)> refuses;
    std::function<void(const BCFString&)> refusal;

    // Pop-ups, check boxes and radio groups: the control's value (item index, 0 or
    // 1, button number) from the item and into it.
    std::function<int32_t(const Item&)> get;
    std::function<void(Item&, int32_t)> set;
    // The pop-up's menu; none keeps the menu of the pane's form.
    std::function<vexil::MenuModel()> menu;

    // Colour and style buttons: the line record they show and edit.
    std::function<CIndicatorLineRec&(Item&)> line;
    // A colour button over a colour pair of its own instead of a line record.
    std::function<CChartDualRGBARec&(Item&)> pair;
    bool withAdornment = true;
    bool lineOnly = false;

    // ---- Hooks
    // Read back only when true, asked in table order during the read (so a row may
    // depend on rows read before it); none: always read.
    Predicate readIf;
    // Shown only when true, after every update; none: visibility left alone.
    Predicate shownIf;
    // Runs when the field's edit is about to commit, before the read-back.
    std::function<void()> beforeCommit;

    InspectorBinding&& ReadIf(Predicate p) &&
    {
        readIf = std::move(p);
        return std::move(*this);
    }
    InspectorBinding&& ShownIf(Predicate p) &&
    {
        shownIf = std::move(p);
        return std::move(*this);
    }
    InspectorBinding&& BeforeCommit(std::function<void()> f) &&
    {
        beforeCommit = std::move(f);
        return std::move(*this);
    }
    InspectorBinding&& Menu(std::function<vexil::MenuModel()> m) &&
    {
        menu = std::move(m);
        return std::move(*this);
    }

    bool CommitsOnHit() const
    {
        return kind == InspectorControlKind::kPopup || kind == InspectorControlKind::kCheck ||
               kind == InspectorControlKind::kRadio || kind == InspectorControlKind::kColor;
    }
};
