#pragma once
// The undo actions of the import settings window: the shared file-database editor
// family over the saved import settings, with Set Default and the form's edit.

#include "quotes/FileDBFileActions.h"
#include "textimport/CEditUTISettingsAction.h"
#include "textimport/CSetDefaultUTISettingsFileAction.h"
#include "textimport/UTISettingsEditorKind.h"

using CAddNewUTISettingsFileAction = vexil::AddNewFileAction<vexil::UTISettingsEditorKind>;
using CRemoveSelectedUTISettingsFilesAction = vexil::RemoveSelectedFilesAction<vexil::UTISettingsEditorKind>;
using CRenameUTISettingsFileAction = vexil::RenameFileAction<vexil::UTISettingsEditorKind>;
using CDuplicateUTISettingsFileAction = vexil::DuplicateFileAction<vexil::UTISettingsEditorKind>;
using CTypingUTISettingsAction = vexil::TypingAction<vexil::UTISettingsEditorKind, true>;
