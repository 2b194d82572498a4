#pragma once

#include <wx/dialog.h>

#include <string>

class CPrintRichEdit;

// "Database note": the database's note as rich text (a note that is not rich text already is shown line by
// line), read only, with an OK button.
class CDBNoteDlg : public wxDialog {
public:
    CDBNoteDlg(wxWindow *parent, const std::string &note);

    CPrintRichEdit *Editor() const { return editor; }

private:
    CPrintRichEdit *editor = nullptr;
};
