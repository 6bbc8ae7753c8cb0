#pragma once
// The wrappers of an inspector pane's bound controls, by id, and what the table of
// bindings does to them that does not depend on the item's type: attach, show a text
// without cutting it, install a key filter, read and set values, show and read
// colours, show and hide. It also carries the controller's window services (the
// chart background, the style menu, the change event). Main thread only.

#include "foundation/BCFString.h"
#include "foundation/BRGBAColorRec.h"
#include "foundation/MacTypes.h"
#include "foundation/MenuModel.h"
#include "inspector/ui/InspectorBinding.h"
#include "ui/QtPlatformTypes.h"

#include <memory>
#include <vector>

class BControl;
class BEditText;
class BPopupMenu;
class CChartInspectorWindow;
class CIndicatorLineRec;

class InspectorControlSet
{
public:
    InspectorControlSet();
    ~InspectorControlSet();
    InspectorControlSet(const InspectorControlSet&) = delete;
    InspectorControlSet& operator=(const InspectorControlSet&) = delete;

    // Forgets every control; then one wrapper per Add, in order.
    void Reset(CChartInspectorWindow* window);
    void Add(int32_t id, InspectorControlKind kind);
    // Attaches every wrapper to the window's control of its id; throws BException
    // (errUnknownControl) when the pane lacks one.
    void Attach();

    // The slot of an id; -1 when the table has none.
    int32_t IndexOf(int32_t id) const;
    int32_t IndexOf(ControlRef control) const;
    int32_t Count() const { return int32_t(controls.size()); }
    BControl& At(int32_t index) const { return *controls[size_t(index)]; }

    // Text fields: the text shown whole whatever its length; the filter and maximum
    // for typing and pasting; the text as it stands.
    void ShowText(int32_t index, const BCFString& text);
    void InstallKeyFilter(int32_t index, KeyFilterProcPtr filter, int32_t maximum);
    BCFString GetText(int32_t index) const;
    // Pop-ups get their own copy of the menu.
    void InstallMenu(int32_t index, vexil::MenuModel menu);
    // A pop-up showing only the items of its form gets them as its menu, since
    // showing a value makes a pop-up's rows follow its menu; one with a menu keeps it.
    void KeepFormMenu(int32_t index);
    // Radio groups take their minimum of 1 before the value.
    void ShowValue(int32_t index, int32_t value);
    int32_t GetValue(int32_t index) const;
    void ShowColor(int32_t index, const BRGBAColorRec& color);
    BRGBAColorRec ReadColor(int32_t index) const;
    void SetVisible(int32_t index, bool visible);

    // ---- The window's services
    CChartInspectorWindow& GetWindow() const { return *window; }
    const BRGBAColorRec& GetBackground() const;
    // The window's style menu for line under the control; true when the line changed.
    bool PopupStyleMenu(CIndicatorLineRec& line, int32_t index, bool withAdornment, bool lineOnly);
    // One committed change ('CVDC', neither live nor a pair) carrying data.
    void Send(void* data);

private:
    CChartInspectorWindow* window = nullptr;
    std::vector<int32_t> ids;
    std::vector<InspectorControlKind> kinds;
    std::vector<std::unique_ptr<BControl>> controls;
};
