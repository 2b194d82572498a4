#pragma once

#include <wx/textctrl.h>

// The game note: the game header's comment. The text goes into the header when the editor loses the focus and
// before every save, new game, load and copy (FlushNote); it is reloaded after every change of game.
class CGameNoteEdit : public wxTextCtrl {
public:
    CGameNoteEdit(wxWindow *parent, int id);
    ~CGameNoteEdit() override;
    void LoadNote();
    // Stores a changed text as the header's comment and marks the document modified. True when it changed.
    bool FlushNote();
};

extern CGameNoteEdit *g_pNoteEdit;
