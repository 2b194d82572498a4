#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

// Kes's message box. Tests answer it through the hook instead of a modal dialog.
int KesMessageBox(const wxString &text, const wxString &caption, long style, wxWindow *parent = nullptr);
extern std::function<int(const wxString &text, const wxString &caption, long style)> g_messageBoxHook;

class wxDialog;

// Shows a dialog modally and answers its result. Tests see and answer the dialog through the hook instead;
// while only the message box hook is set (a test that does not look at dialogs) the dialog is not shown and
// the answer is wxID_CANCEL.
int ShowDialogModal(wxDialog &dialog);
extern std::function<int(wxDialog &dialog)> g_dialogHook;
