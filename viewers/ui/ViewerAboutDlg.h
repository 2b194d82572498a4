#pragma once

#include <wx/dialog.h>
#include <wx/font.h>

// The texts of a viewer's About box.
struct ViewerAboutTexts {
    wxString title;       // "About Pelk"
    wxString version;     // "Pelk 1.1"
    wxString description; // what the program does
    wxString component;   // "Pelk is a component of a packaging software:"
    wxIcon icon;
};

// The viewers' About box: icon, version, two fixed lines, mail and home links, and the main program's name.
class CViewerAboutDlg : public wxDialog {
public:
    static constexpr int ID_VERSION = 1166;
    static constexpr int ID_MAIL = 1049;
    static constexpr int ID_HOME = 1054;
    static constexpr int ID_NOTE = 1019;
    static constexpr int ID_TAGLINE = 1018;

    CViewerAboutDlg(wxWindow *parent, const ViewerAboutTexts &texts);

private:
    wxFont boldFont;
};
