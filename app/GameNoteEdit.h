#pragma once

#include <wx/textctrl.h>

class CKesDoc;

// The game note: the comment of the header of the document's game. The text goes into the header when the editor
// loses the focus and before every save, new game, load and copy (FlushNote); it is reloaded after every change of
// game.
class CGameNoteEdit : public wxTextCtrl {
public:
    CGameNoteEdit(wxWindow *parent, int id, CKesDoc &doc);
    void LoadNote();
    // Stores a changed text as the header's comment and marks the document modified. True when it changed.
    bool FlushNote();

private:
    CKesDoc &doc;
};
