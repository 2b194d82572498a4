#include "platform/wx/MessageBox.h"

#include "platform/wx/ScreenFit.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

int kes::MessageBoxOverDialogs(const wxString &text, const wxString &caption, long style, wxWindow *parent) {
    if (wxDialog *dialog = InnermostModalDialog(); dialog && wxGetTopLevelParent(parent) != dialog) parent = dialog;
    const int answer = wxMessageBox(text, caption, style, parent);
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
    wxMessageDialog dialog(parent, text, caption, style | wxSTAY_ON_TOP);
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
