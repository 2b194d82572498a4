#include "platform/wx/MessageBox.h"

#include "platform/wx/ScreenFit.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

std::function<int(const wxString &text, const wxString &caption, long style)> g_messageBoxHook;

int kes::MessageBoxOverDialogs(const wxString &text, const wxString &caption, long style, wxWindow *parent) {
    if (wxDialog *dialog = InnermostModalDialog(); dialog && wxGetTopLevelParent(parent) != dialog) parent = dialog;
    const int answer = wxMessageBox(text, caption, style, parent);
    RaiseOpenDialogs();
    return answer;
}

int KesMessageBox(const wxString &text, const wxString &caption, long style, wxWindow *parent) {
    if (g_messageBoxHook) return g_messageBoxHook(text, caption, style);
    // Above every window of the program, its tool windows that float over the main window included.
    return kes::MessageBoxOverDialogs(text, caption, style | wxSTAY_ON_TOP, parent);
}

int KesQuestionBox(const wxString &text, const wxString &caption, const wxString &yesLabel, const wxString &noLabel,
                   wxWindow *parent) {
    const long style = wxYES_NO | wxCANCEL | wxICON_QUESTION;
    if (g_messageBoxHook) return g_messageBoxHook(text, caption, style);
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

std::function<int(wxDialog &dialog)> g_dialogHook;

int ShowDialogModal(wxDialog &dialog) {
    if (g_dialogHook) return g_dialogHook(dialog);
    if (g_messageBoxHook) return wxID_CANCEL;
    return kes::ShowModalOnScreen(dialog);
}
