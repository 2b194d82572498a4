/*
 * Builds and runs the dialog in which the game's text is edited: a fixed row of controls across
 * the top and a text game editor filling the rest. EditText loads the text and shows the dialog
 * modally. The buttons then act on the editor and on the document given to the constructor: they
 * hand the edited text to the document, copy, or insert a board bitmap or the diagram text of the
 * document's current game. Resizing is left to the anchor list, which acts only after
 * CreateControls has set the initialised flag.
 */
#include "app/GameEditDlg.h"

#include "app/KesDoc.h"
#include "controls/TextGameEdit.h"
#include "draw/BoardPicture.h"
#include "platform/wx/ScreenFit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>

#include <algorithm>

namespace {

constexpr int MARGIN = 8;
constexpr int GAP = 6;
// The size of an inserted board picture, in hundredths of a millimetre.
constexpr int BOARD_PICTURE_SIZE = 8000;

} // namespace

CGameEditDlg::CGameEditDlg(CKesDoc *document, wxWindow *parent)
    : wxDialog(parent, wxID_ANY, "Game Edit", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxCLIP_CHILDREN),
      doc(document) {
    CreateControls();
    Bind(wxEVT_SIZE, &CGameEditDlg::OnSize, this);
    Bind(wxEVT_CHECKBOX, &CGameEditDlg::OnSyntax, this, IDC_SYNTAX);
    Bind(wxEVT_BUTTON, &CGameEditDlg::OnUpdateGame, this, IDC_UPDATE_GAME);
    Bind(wxEVT_BUTTON, &CGameEditDlg::OnCopy, this, IDC_COPY);
    Bind(wxEVT_BUTTON, &CGameEditDlg::OnInsertBoard, this, IDC_INSERT_BOARD);
    Bind(wxEVT_BUTTON, &CGameEditDlg::OnInsertDiagram, this, IDC_INSERT_DIAG);
}

// A row of the check box and buttons at the top, which keep their places, and the editor below, anchored to all
// four edges.
void CGameEditDlg::CreateControls() {
    // The check box is stored in syntax inside the initialiser so that OnSyntax and the SetValue
    // below can reach it.
    wxWindow *row[] = {
        syntax = new wxCheckBox(this, IDC_SYNTAX, "Syntax"),
        new wxButton(this, IDC_UPDATE_GAME, "Update to game"),
        new wxButton(this, IDC_COPY, "Copy"),
        new wxButton(this, IDC_INSERT_BOARD, "Ins. board"),
        new wxButton(this, IDC_INSERT_DIAG, "Ins. DIAG"),
        new wxButton(this, wxID_CANCEL, "Close"),
    };
    // The row height is the tallest best height, and each control is centred in it: a 21-pixel
    // button in a 25-pixel row sits (25 - 21) / 2 = 2 pixels lower.
    int rowHeight = 0;
    for (wxWindow *control : row)
        rowHeight = std::max(rowHeight, control->GetBestSize().y);
    int x = MARGIN;
    for (wxWindow *control : row) {
        const wxSize best = control->GetBestSize();
        control->SetSize(x, MARGIN + (rowHeight - best.y) / 2, best.x, best.y);
        x += best.x + GAP;
    }
    // x ends one GAP past the last control, so taking that GAP off and adding MARGIN gives equal
    // margins at both ends; the client is never narrower than 640.
    const int rowWidth = x - GAP + MARGIN;
    const wxSize client(std::max(rowWidth, 640), 540);
    SetClientSize(client);
    const int top = MARGIN + rowHeight + GAP;
    // The editor starts under the row and fills the rest of the client area inside the margins;
    // the anchors keep those distances on resize.
    editor = new CTextGameEdit(this, IDC_EDITOR, wxPoint(MARGIN, top),
                               wxSize(client.x - 2 * MARGIN, client.y - top - MARGIN));
    editor->SetupFormat();
    // The minimum keeps the whole row visible and leaves the editor 120 - MARGIN = 112 pixels.
    SetMinClientSize(wxSize(rowWidth, top + 120));
    anchors.AddControl(editor, kes::ANCHOR_LEFT | kes::ANCHOR_RIGHT | kes::ANCHOR_TOP | kes::ANCHOR_BOTTOM);
    syntax->SetValue(CTextGameEdit::IsColouringOn());
    SetEscapeId(wxID_CANCEL);
    // Set last, so that size events raised while the controls were placed do not reach the anchors
    // before the editor is registered.
    initialised = true;
}

void CGameEditDlg::SetGameText(const std::string &text) {
    editor->SetGameText(text);
    editor->SetFocus();
}

int CGameEditDlg::EditText(const std::string &text) {
    SetGameText(text);
    Centre(wxBOTH);
    return kes::ShowModalOnScreen(*this);
}

std::string CGameEditDlg::GetDiagramText(const CGame &game) {
    const int plies = game.currentEntry;
    // currentEntry counts plies; (plies - 1) / 2 gives 0 after 1 or 2 plies and 1 after 3, and 0
    // plies also gives 0.
    return game.GetBoardDiagram(game.board, game.sideToMove, plies > 0 ? (plies - 1) / 2 : 0);
}

void CGameEditDlg::OnSize(wxSizeEvent &event) {
    // Skip lets the default size handling run as well.
    event.Skip();
    if (initialised) anchors.OnSize(this);
}

void CGameEditDlg::OnSyntax(wxCommandEvent &) {
    editor->EnableColouring(syntax->GetValue());
}

void CGameEditDlg::OnUpdateGame(wxCommandEvent &) {
    doc->LoadGameText(editor->GetText());
}

void CGameEditDlg::OnCopy(wxCommandEvent &) {
    editor->Copy();
}

void CGameEditDlg::OnInsertBoard(wxCommandEvent &) {
    // 8000 hundredths of a millimetre makes the picture 80 mm square.
    editor->InsertBitmap(RenderBoardBitmap(doc->Game()), BOARD_PICTURE_SIZE, BOARD_PICTURE_SIZE);
    editor->SetFocus();
}

void CGameEditDlg::OnInsertDiagram(wxCommandEvent &) {
    // ReplaceSel puts the diagram in place of the selection, or at the caret when nothing is
    // selected.
    editor->ReplaceSel(GetDiagramText(doc->Game()));
    editor->SetFocus();
}

wxBitmap RenderBoardBitmap(const CGame &game) {
    CBoardPicture picture;
    picture.Init();
    const wxSize size = picture.GetSize();
    // A picture with no area gives an invalid, empty bitmap.
    if (size.x <= 0 || size.y <= 0) return wxBitmap();
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    // A new bitmap's pixels are undefined, so it is cleared to white before the board is drawn.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    picture.Draw(dc, game.board.data());
    // The bitmap is deselected from the memory DC before it is returned, so that it can be used
    // elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}
