/*
 * Lays out and paints the controls beside the shared board view. Four navigation buttons and a
 * 1-based position box sit under the board, and an endgame choice, status box and move list sit to
 * its right. Buttons and Enter produce a position number, which is passed to the document's
 * SelectPosition before the box and count are refreshed.
 */
#include "viewers/yaxo/YaxoView.h"

#include "controls/MoveListCtrl.h"
#include "viewers/ViewerShell.h"
#include "viewers/yaxo/YaxoDoc.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

namespace {

wxRect BoardRect() {
    return viewers::ViewerBoardRect();
}

void DrawCentred(wxDC &dc, const wxString &text, const wxRect &box, int align) {
    dc.DrawLabel(text, box, align | wxALIGN_CENTER_VERTICAL);
}

} // namespace

CYaxoView::CYaxoView(wxWindow *parent, CYaxoDoc &doc)
    : CViewerView(parent, doc, doc.Drawer(), [&doc] { doc.OnUserMove(); }), doc(doc) {
    const wxRect b = BoardRect();
    // The control row is 30 pixels below the board. Buttons 30 wide at 32-pixel steps leave
    // 2-pixel gaps, and the box at x+181, 50 wide, ends at x+231, where the count label starts 4
    // pixels later.
    const int y = b.GetBottom() + 1 + 30;
    auto button = [&](int id, const char *label, int x) {
        auto *control = new wxButton(this, id, label, wxPoint(b.x + x, y), wxSize(30, 23), wxBU_EXACTFIT);
        control->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent &) { OnPositionButton(id); });
    };
    button(ID_FIRST_POSITION, "|<", 50);
    button(ID_PREVIOUS_POSITION, "<", 82);
    button(ID_NEXT_POSITION, ">", 114);
    button(ID_LAST_POSITION, ">|", 146);
    positionBox = new wxTextCtrl(this, ID_POSITION_BOX, "1", wxPoint(b.x + 181, y), wxSize(50, 23),
                                 wxTE_RIGHT | wxTE_PROCESS_ENTER);
    positionBox->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { OnPositionEnter(); });
    endgame = new wxChoice(this, ID_ENDGAME, wxPoint(100, 4), wxSize(120, -1));
    endgame->Append("KRKAAEE");
    endgame->SetSelection(0);
    statusBox = wxRect(b.GetRight() + 1 + 30, 10, 300, 20);
    positionLabel = wxRect(0, y, b.x + 45, 23);
    countLabel = wxRect(b.x + 231 + 4, y, 100, 23);

    Bind(wxEVT_SIZE, &CYaxoView::OnSize, this);
}

wxSize CYaxoView::ContentSize() {
    const wxRect b = BoardRect();
    // Width is the board plus a 30-pixel gap and 380 for the side panel; height adds the gap, the
    // 23-pixel control row and a 12-pixel margin.
    return wxSize(b.GetRight() + 1 + 30 + 380, b.GetBottom() + 1 + 30 + 23 + 12);
}

void CYaxoView::SetStatusText(const wxString &text) {
    statusText = text;
    RefreshRect(statusBox);
}

void CYaxoView::ShowPositionNumber() {
    // The game numbers positions from 0 and the box from 1; ChangeValue sets the text without
    // sending a text event.
    positionBox->ChangeValue(wxString::Format("%d", doc.Game().PositionNumber() + 1));
    RefreshRect(countLabel);
}

void CYaxoView::SelectNumber(int n) {
    CViewerGame &game = doc.Game();
    // The number is stored before the document selects it; on failure the box keeps its old text.
    game.SetPositionNumber(n);
    if (!doc.SelectPosition(n)) {
        Refresh();
        return;
    }
    ShowPositionNumber();
    Refresh();
}

void CYaxoView::OnPositionButton(int id) {
    // Indexed by id minus 12, so the order follows the ids: id 14 gives index 2, Previous.
    static const PositionButton buttons[] = {PositionButton::First, PositionButton::Last, PositionButton::Previous,
                                             PositionButton::Next};
    const CViewerGame &game = doc.Game();
    const auto next = NextPosition(buttons[id - ID_FIRST_POSITION], game.PositionNumber(), game.MatchingCount());
    if (next) SelectNumber(*next);
}

void CYaxoView::OnPositionEnter() {
    const auto n = ParsePositionBox(positionBox->GetValue().ToStdString(), doc.Game().MatchingCount());
    if (n) SelectNumber(*n);
}

void CYaxoView::OnSize(wxSizeEvent &event) {
    const wxRect b = BoardRect();
    const wxSize client = GetClientSize();
    const int left = b.GetRight() + 1 + 30;
    // The move list and status box fill the width right of the board, at least 20 pixels; Skip
    // lets the base view handle the resize too.
    MoveList()->SetSize(left, b.y, std::max(client.x - left, 20), b.height);
    statusBox = wxRect(left, 10, std::max(client.x - left, 20), 20);
    Refresh();
    event.Skip();
}

void CYaxoView::DrawBeside(wxDC &dc) {
    DrawCentred(dc, "EndGame:", wxRect(0, 4, 95, endgame->GetSize().y), wxALIGN_RIGHT);
    DrawCentred(dc, "Position:", positionLabel, wxALIGN_RIGHT);
    DrawCentred(dc, wxString::Format(" of %d", doc.Game().MatchingCount()), countLabel, wxALIGN_LEFT);
    dc.SetPen(wxPen(wxColour(128, 128, 128)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(statusBox);
    // A copy: Deflate on the member would shrink the box at every paint.
    DrawCentred(dc, statusText, wxRect(statusBox).Deflate(4, 0), wxALIGN_LEFT);
}
