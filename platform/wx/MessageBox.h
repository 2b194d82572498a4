#pragma once

#include <wx/string.h>

class wxWindow;

// Kes's message box: the toolkit's, above every window of the program; wxOK, wxYES, wxNO or wxCANCEL.
int KesMessageBox(const wxString &text, const wxString &caption, long style, wxWindow *parent = nullptr);
// A question of three answers with the given labels for Yes and No (the third is Cancel): wxYES, wxNO or wxCANCEL.
// It is the toolkit's message dialog of style wxYES_NO | wxCANCEL.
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

// Shows a dialog modally, as kes::ShowModalOnScreen does, and answers its result.
int ShowDialogModal(wxDialog &dialog);
