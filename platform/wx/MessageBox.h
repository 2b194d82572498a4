#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

// Kes's message box. Tests answer it through the hook instead of a modal dialog.
int KesMessageBox(const wxString &text, const wxString &caption, long style, wxWindow *parent = nullptr);
extern std::function<int(const wxString &text, const wxString &caption, long style)> g_messageBoxHook;
// A question of three answers with the given labels for Yes and No (the third is Cancel): wxYES, wxNO or wxCANCEL.
// Tests answer it through the message box hook, which sees wxYES_NO | wxCANCEL in the style.
int KesQuestionBox(const wxString &text, const wxString &caption, const wxString &yesLabel, const wxString &noLabel,
                   wxWindow *parent = nullptr);

namespace kes {
// A message box owned by the innermost open dialog when one is open, else by the program's active window (the
// database window from which a game is opened), whatever the parent given: the toolkit brings a box's owner to
// the front with it, and the main window brought over an open dialog would hide it where no window manager keeps
// dialogs above their parent; on Windows a box stays above its owner only. The open dialogs stay in front
// afterwards. KesMessageBox and KesQuestionBox choose their owner so too.
int MessageBoxOverDialogs(const wxString &text, const wxString &caption, long style, wxWindow *parent);
} // namespace kes

class wxDialog;

// Shows a dialog modally and answers its result. Tests see and answer the dialog through the hook instead;
// while only the message box hook is set (a test that does not look at dialogs) the dialog is not shown and
// the answer is wxID_CANCEL.
int ShowDialogModal(wxDialog &dialog);
extern std::function<int(wxDialog &dialog)> g_dialogHook;
