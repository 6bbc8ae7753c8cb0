#pragma once
// The controls that edit a quote file's settings (ticker, name, type, fields),
// in the file-settings sheet and in the create window alike: their menus and typing limits.

class BEditText;
class BPopupMenu;

// The seven singular type names, the decimals menu with "Default" first, a name of at
// most 49 characters and an upper-cased ticker of at most 17.
void SetUpQuoteSpecControls(BEditText& ticker, BPopupMenu& type, BEditText& name, BPopupMenu& decimals);
