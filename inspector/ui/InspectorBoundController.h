#pragma once
// A controller whose pane is wholly described by its table of bindings: the
// operations of the controller contract forward to the bindings. Base is the
// controller base or the plot controller; Item the type of the item copy. A derived
// controller fills `bindings` in its constructor (Bind) and overrides an operation
// only where its pane departs from the table, calling this one first.

#include "inspector/ui/InspectorBindings.h"

#include <utility>

template <class Base, class Item>
class InspectorBoundController : public Base
{
public:
    template <class... Args>
    explicit InspectorBoundController(Args&&... args) : Base(std::forward<Args>(args)...)
    {
    }

    void DefineWidgets() override { bindings.Define(); }
    void SetWidgets() override { bindings.SetUp(); }
    void UpdateWidgets() override { bindings.Update(); }
    OSStatus DoControlClick(BCarbonEvent, ControlRef control) override { return bindings.Click(control); }
    OSStatus DoControlHitAndEdited(BCarbonEvent, ControlRef control) override
    {
        return bindings.HitAndEdited(control);
    }
    OSStatus DoControlFocusChange(BCarbonEvent, ControlRef control, bool) override
    {
        return bindings.FocusChange(control);
    }

    // Reads every control back into the item copy; sends nothing.
    void PullState() { bindings.Pull(); }

protected:
    InspectorBindings<Item> bindings;
};
