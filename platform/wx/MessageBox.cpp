#include "platform/wx/MessageBox.h"

#include "platform/wx/ScreenFit.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

std::function<int(const wxString &text, const wxString &caption, long style)> g_messageBoxHook;

int KesMessageBox(const wxString &text, const wxString &caption, long style, wxWindow *parent) {
    if (g_messageBoxHook) return g_messageBoxHook(text, caption, style);
    // Above every window of the program, its tool windows that float over the main window included.
    return wxMessageBox(text, caption, style | wxSTAY_ON_TOP, parent);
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
    // Within the screen (the toolkit's file chooser can be larger than a small one), and above the main window,
    // also where the window manager put the main window over a dialog shown as the program started.
    dialog.CallAfter([&dialog] {
        kes::FitShownWindowToScreen(dialog);
        dialog.Raise();
    });
    return dialog.ShowModal();
}
