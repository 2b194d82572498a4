#include "platform/wx/MessageBox.h"

#include "platform/wx/ScreenFit.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

namespace {

// The owner of a message box: the innermost open dialog, else the program's window that the user works in (a
// box owned by a window behind it would show behind it where the system keeps a box above its owner only),
// else the parent given.
wxWindow *MessageBoxOwner(wxWindow *parent) {
    if (wxDialog *dialog = kes::InnermostModalDialog()) return dialog;
    wxWindow *active = wxGetActiveWindow();
    auto *window = wxDynamicCast(active ? wxGetTopLevelParent(active) : nullptr, wxTopLevelWindow);
    if (window && window->IsShown() && !window->IsBeingDeleted() && wxTopLevelWindows.Find(window)) return window;
    return parent;
}

} // namespace

int kes::MessageBoxOverDialogs(const wxString &text, const wxString &caption, long style, wxWindow *parent) {
    const int answer = wxMessageBox(text, caption, style, MessageBoxOwner(parent));
    RaiseOpenDialogs();
    return answer;
}

int KesMessageBox(const wxString &text, const wxString &caption, long style, wxWindow *parent) {
    // Above every window of the program, its tool windows that float over the main window included.
    return kes::MessageBoxOverDialogs(text, caption, style | wxSTAY_ON_TOP, parent);
}

int KesQuestionBox(const wxString &text, const wxString &caption, const wxString &yesLabel, const wxString &noLabel,
                   wxWindow *parent) {
    const long style = wxYES_NO | wxCANCEL | wxICON_QUESTION;
    wxMessageDialog dialog(MessageBoxOwner(parent), text, caption, style | wxSTAY_ON_TOP);
    dialog.SetYesNoCancelLabels(yesLabel, noLabel, wxID_CANCEL);
    switch (dialog.ShowModal()) {
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    default:
        return wxCANCEL;
    }
}

int ShowDialogModal(wxDialog &dialog) {
    return kes::ShowModalOnScreen(dialog);
}
