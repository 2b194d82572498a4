#include "app/GameNoteEdit.h"

#include "app/KesDoc.h"
#include "game/Game.h"
#include "platform/wx/Text.h"

#include <wx/settings.h>

CGameNoteEdit *g_pNoteEdit = nullptr;

CGameNoteEdit::CGameNoteEdit(wxWindow *parent, int id)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxVSCROLL | wxBORDER_SUNKEN) {
    g_pNoteEdit = this;
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent &event) {
        event.Skip();
        CallAfter([this] { FlushNote(); });
    });
}

CGameNoteEdit::~CGameNoteEdit() {
    if (g_pNoteEdit == this) g_pNoteEdit = nullptr;
}

void CGameNoteEdit::LoadNote() {
    if (!g_pGame) return;
    ChangeValue(kes::ToWx(g_pGame->GetHeader().comment));
}

bool CGameNoteEdit::FlushNote() {
    if (!g_pGame) return false;
    std::string text = kes::FromWx(GetValue());
    std::string &comment = g_pGame->GetHeader().comment;
    if (text == comment) return false;
    // The editor may only have shown the stored bytes differently (not UTF-8): unchanged.
    if (GetValue() == kes::ToWx(comment)) return false;
    comment = std::move(text);
    if (g_pDoc) g_pDoc->Modify(true);
    return true;
}
