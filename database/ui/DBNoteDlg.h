#pragma once

#include <wx/dialog.h>

#include <string>

class CPrintRichEdit;
class wxRichTextCtrl;

// Gives the paragraphs without tab stops of their own the rich-text default stops (every 720 twips), so that a tab
// moves the text on: without stops the control draws a tab with no width.
void SetDefaultTabStops(wxRichTextCtrl &editor);

// "Database note": the database's note as rich text (a note that is not rich text already is shown line by
// line), read only, with an OK button.
class CDBNoteDlg : public wxDialog {
public:
    CDBNoteDlg(wxWindow *parent, const std::string &note);

    CPrintRichEdit *Editor() const { return editor; }

private:
    CPrintRichEdit *editor = nullptr;
};
