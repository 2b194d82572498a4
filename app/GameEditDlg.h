#pragma once

#include "controls/LayoutAnchors.h"

#include <wx/bitmap.h>
#include <wx/dialog.h>

#include <string>

class CGame;
class CKesDoc;
class CTextGameEdit;
class wxCheckBox;

// The Game Edit dialog: the game in the text game format in a colouring editor; the user edits it, inserts a
// board diagram or a picture of the board, copies it, and loads it into the game with "Update to game".
class CGameEditDlg : public wxDialog {
public:
    enum {
        IDC_EDITOR = 1149,
        IDC_SYNTAX = 1050,
        IDC_UPDATE_GAME = 1141,
        IDC_COPY = 1090,
        IDC_INSERT_BOARD = 1093,
        IDC_INSERT_DIAG = 1094,
    };

    CGameEditDlg(CKesDoc *document, wxWindow *parent);

    // Puts the text into the editor and runs the dialog modally.
    int EditText(const std::string &text);
    // Puts the text into the editor (plain, then coloured).
    void SetGameText(const std::string &text);
    CTextGameEdit *Editor() const { return editor; }

    // The "DIAG{" block of the game's current position.
    static std::string GetDiagramText(const CGame &game);

private:
    void CreateControls();
    void OnSize(wxSizeEvent &event);
    void OnSyntax(wxCommandEvent &event);
    void OnUpdateGame(wxCommandEvent &event);
    void OnCopy(wxCommandEvent &event);
    void OnInsertBoard(wxCommandEvent &event);
    void OnInsertDiagram(wxCommandEvent &event);

    CKesDoc *doc;
    CTextGameEdit *editor = nullptr;
    wxCheckBox *syntax = nullptr;
    CLayoutAnchors anchors;
    bool initialised = false;
};

// A picture of the game's current board.
wxBitmap RenderBoardBitmap(const CGame &game);
