#pragma once

#include "platform/PathCheck.h"

#include <wx/string.h>

class wxWindow;

// The folder chooser: the system's folder dialog, shown again until the chosen folder passes CheckFolder
// (created after a question when missing) or the user cancels.
class CFolderBrowser {
public:
    CFolderBrowser(const wxString &title, const wxString &initialFolder, wxWindow *owner);

    // 1 when a folder was accepted (GetPath), -1 otherwise.
    int DoModal();
    const wxString &GetPath() const { return path; }

    // The question and the messages of the folder check as message boxes owned by `owner`.
    static kes::FolderCheckUi MessageBoxUi(wxWindow *owner);
    // The folder check with message boxes: PATH_OK when the folder exists or was created.
    static int Check(const wxString &folder, wxWindow *owner);

private:
    wxString title;
    wxString path;
    wxWindow *owner;
};
