#include "platform/wx/MessageBox.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

std::function<int(const wxString &text, const wxString &caption, long style)> g_messageBoxHook;

int KesMessageBox(const wxString &text, const wxString &caption, long style, wxWindow *parent) {
    if (g_messageBoxHook) return g_messageBoxHook(text, caption, style);
    // Above every window of the program, its tool windows that float over the main window included.
    return wxMessageBox(text, caption, style | wxSTAY_ON_TOP, parent);
}

std::function<int(wxDialog &dialog)> g_dialogHook;

int ShowDialogModal(wxDialog &dialog) {
    if (g_dialogHook) return g_dialogHook(dialog);
    if (g_messageBoxHook) return wxID_CANCEL;
    // Above the main window, also where the window manager put the main window over a dialog shown as the
    // program started.
    dialog.CallAfter([&dialog] { dialog.Raise(); });
    return dialog.ShowModal();
}
