/*
 * Edits the comment in the header of the document's game as multiline text. LoadNote copies the
 * comment in without raising a change event; FlushNote writes the text back only when it differs,
 * and it also runs after the control loses focus.
 */
#include "app/GameNoteEdit.h"

#include "app/KesDoc.h"
#include "game/Game.h"
#include "platform/wx/Text.h"

#include <wx/settings.h>

CGameNoteEdit::CGameNoteEdit(wxWindow *parent, int id, CKesDoc &document)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxVSCROLL | wxBORDER_SUNKEN),
      doc(document) {
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent &event) {
        event.Skip();
        // Deferred with CallAfter, so the note is stored after the focus change has been handled
        // rather than inside it.
        CallAfter([this] { FlushNote(); });
    });
}

void CGameNoteEdit::LoadNote() {
    ChangeValue(kes::ToWx(doc.Game().GetHeader().comment));
}

bool CGameNoteEdit::FlushNote() {
    std::string text = kes::FromWx(GetValue());
    std::string &comment = doc.Game().GetHeader().comment;
    if (text == comment) return false;
    // The editor may only have shown the stored bytes differently (not UTF-8): unchanged.
    if (GetValue() == kes::ToWx(comment)) return false;
    comment = std::move(text);
    doc.Modify(true);
    return true;
}
