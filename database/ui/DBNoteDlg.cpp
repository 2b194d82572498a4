/*
 * Shows a database's note read-only in a rich-text control, and provides the helper that gives its
 * paragraphs default tab stops. The constructor converts the note with NoteToRtf, drops any bytes
 * before the rich-text header and loads the rest. It sets the tab stops only afterwards, because
 * they are applied to the paragraphs already in the buffer.
 */
#include "database/ui/DBNoteDlg.h"

#include "controls/PrintRichEdit.h"
#include "database/GameList.h"
#include "platform/wx/RichTextAdapter.h"

#include <wx/button.h>
#include <wx/sizer.h>

CDBNoteDlg::CDBNoteDlg(wxWindow *parent, const std::string &note)
    : wxDialog(parent, wxID_ANY, "Database note", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    editor = new CPrintRichEdit(this, 1149, wxDefaultPosition, FromDIP(wxSize(460, 320)),
                                wxRE_MULTILINE | wxRE_READONLY | wxVSCROLL);
    // A rich note may have bytes before its "{\rtf1" (an imported note begins with a line feed); the rich text
    // starts there. A damaged note shows what could be read of it.
    const std::string rtf = NoteToRtf(note);
    const std::size_t start = rtf.find("{\\rtf1");
    // When no header is found, the whole converted text is loaded as it is.
    editor->SetText(start == std::string::npos ? rtf : rtf.substr(start));
    SetDefaultTabStops(*editor);
    editor->SetInsertionPoint(0);
    editor->ShowPosition(0);

    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(editor, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateButtonSizer(wxOK), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
    CentreOnParent();
}

void SetDefaultTabStops(wxRichTextCtrl &editor) {
    // Forty stops, each 720 twips after the last, so the last stop lies at 40 × 720 = 28800 twips.
    constexpr int DEFAULT_TAB_TWIPS = 720;
    wxArrayInt stops;
    for (int i = 1; i <= 40; ++i)
        stops.Add(kes::TwipsToTenthsMm(i * DEFAULT_TAB_TWIPS));
    wxRichTextAttr tabs;
    tabs.SetTabs(stops);
    for (wxRichTextObjectList::compatibility_iterator node = editor.GetBuffer().GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        auto *paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        // A paragraph that has tabs of its own keeps them.
        if (paragraph && !paragraph->GetAttributes().HasTabs())
            editor.SetStyleEx(paragraph->GetRange(), tabs, wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY);
    }
    // Lays the content out again so the new stop widths take effect.
    editor.LayoutContent();
}
