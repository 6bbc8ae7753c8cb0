#pragma once
// The undo actions of the holidays window: the shared file-database editor family
// over the holidays database.

#include "quotes/FileDBFileActions.h"
#include "quotes/HolidayEditorKind.h"

using CAddNewHolidayAction = vexil::AddNewItemAction<vexil::HolidayEditorKind>;
using CPasteHolidayAction = vexil::PasteItemsAction<vexil::HolidayEditorKind>;
using CRemoveSelectedHolidaysAction = vexil::RemoveSelectedItemsAction<vexil::HolidayEditorKind>;
using CEditHolidayAction = vexil::EditItemAction<vexil::HolidayEditorKind>;
using CAddNewHolidayFileAction = vexil::AddNewFileAction<vexil::HolidayEditorKind>;
using CRemoveSelectedHolidayFilesAction = vexil::RemoveSelectedFilesAction<vexil::HolidayEditorKind>;
using CRenameHolidayFileAction = vexil::RenameFileAction<vexil::HolidayEditorKind>;
using CDuplicateHolidayFileAction = vexil::DuplicateFileAction<vexil::HolidayEditorKind>;
using CTypingHolidayAction = vexil::TypingAction<vexil::HolidayEditorKind, false>;
using CTypingHolidayFileAction = vexil::TypingAction<vexil::HolidayEditorKind, true>;
