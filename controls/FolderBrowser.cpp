/*
 * Shows the system's folder dialog in a loop until the chosen folder passes kes::CheckFolder,
 * whose question and warnings appear as "Kesto" message boxes owned by the given window. A refused
 * folder becomes the dialog's next starting folder. Cancelling returns -1 and keeps the previous
 * path. An empty initial folder starts at the current working directory.
 */
#include "controls/FolderBrowser.h"

#include "platform/wx/MessageBox.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/Text.h"

#include <wx/dirdlg.h>
#include <wx/filefn.h>

CFolderBrowser::CFolderBrowser(const wxString &dialogTitle, const wxString &initialFolder, wxWindow *ownerWindow)
    : title(dialogTitle), path(initialFolder.empty() ? wxGetCwd() : initialFolder), owner(ownerWindow) {}

kes::FolderCheckUi CFolderBrowser::MessageBoxUi(wxWindow *owner) {
    kes::FolderCheckUi ui;
    ui.ask = [owner](const std::string &question) {
        return KesMessageBox(kes::ToWx(question), "Kesto", wxYES_NO | wxICON_QUESTION, owner) == wxYES;
    };
    ui.warn = [owner](const std::string &message) {
        KesMessageBox(kes::ToWx(message), "Kesto", wxOK | wxICON_EXCLAMATION, owner);
    };
    return ui;
}

int CFolderBrowser::Check(const wxString &folder, wxWindow *owner) {
    return kes::CheckFolder(kes::FromWx(folder), MessageBoxUi(owner));
}

int CFolderBrowser::DoModal() {
    wxString start = path;
    for (;;) {
        wxDirDialog dialog(owner, title, start, wxDD_DEFAULT_STYLE);
        if (kes::ShowModalOnScreen(dialog) != wxID_OK) return -1;
        const wxString chosen = dialog.GetPath();
        // Only PATH_OK accepts the folder. Any other result shows the dialog again.
        if (Check(chosen, owner) == kes::PATH_OK) {
            path = chosen;
            return 1;
        }
        start = chosen;
    }
}
