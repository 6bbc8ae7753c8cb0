#pragma once
// The undo actions of the mappings window: the shared file-database editor family
// over the mappings database.

#include "quotes/FileDBFileActions.h"
#include "quotes/MappingEditorKind.h"

using CAddNewMapRecAction = vexil::AddNewItemAction<vexil::MappingEditorKind>;
using CPasteMapAction = vexil::PasteItemsAction<vexil::MappingEditorKind>;
using CRemoveSelectedMapRecsAction = vexil::RemoveSelectedItemsAction<vexil::MappingEditorKind>;
using CEditMapRecAction = vexil::EditItemAction<vexil::MappingEditorKind>;
using CAddNewMapFileAction = vexil::AddNewFileAction<vexil::MappingEditorKind>;
using CRemoveSelectedMapFilesAction = vexil::RemoveSelectedFilesAction<vexil::MappingEditorKind>;
using CRenameMapFileAction = vexil::RenameFileAction<vexil::MappingEditorKind>;
using CDuplicateMapFileAction = vexil::DuplicateFileAction<vexil::MappingEditorKind>;
using CTypingMapAction = vexil::TypingAction<vexil::MappingEditorKind, false>;
using CTypingMapFileAction = vexil::TypingAction<vexil::MappingEditorKind, true>;
