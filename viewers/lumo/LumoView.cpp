/*
 * Draws the browser's view: the shared board and move list, plus a caption box and a comment box
 * above the board. Both texts are fitted to their box's width each time they are painted or
 * hovered over. A tool tip shows the whole text when the drawn one is shortened. Resizing moves
 * the move list and widens the comment box to fill the room right of the board.
 */
#include "viewers/lumo/LumoView.h"

#include "controls/MoveListCtrl.h"
#include "platform/wx/Text.h"
#include "viewers/lumo/LumoDoc.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/tooltip.h>

#include <utility>

namespace {

constexpr int BOX_MARGIN = 4;

wxString FitBox(wxDC &dc, const wxString &text, const wxRect &box) {
    // A text wider than the box less both margins ends in an ellipsis.
    return wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, box.width - 2 * BOX_MARGIN);
}

// "<red> (<result>) <black>" within the box: when it is too wide the names are shortened, so that the result and
// the second player stay in sight. Each name gets half the room; a name that needs less leaves the rest to the other.
wxString FitCaption(wxDC &dc, const LumoCaptionParts &parts, const wxRect &box) {
    const wxString red = kes::ToWx(parts.red);
    const wxString black = kes::ToWx(parts.black);
    const wxString middle = " (" + kes::ToWx(parts.result) + ") ";
    // All three parts empty means no game is loaded, so the box stays blank instead of showing "
    // () ".
    if (red.empty() && black.empty() && parts.result.empty()) return wxString(); // no game
    const wxString whole = red + middle + black;
    const int width = box.width - 2 * BOX_MARGIN;
    if (dc.GetTextExtent(whole).x <= width) return whole;
    // A pixel a piece for the joins.
    const int room = width - dc.GetTextExtent(middle).x - 2;
    // When the result alone leaves no room, the whole caption is cut at its end instead.
    if (room <= 0) return FitBox(dc, whole, box);
    const int redWidth = dc.GetTextExtent(red).x;
    const int blackWidth = dc.GetTextExtent(black).x;
    int redRoom = room / 2;
    int blackRoom = room - redRoom;
    // With room 200, a red name 60 wide keeps 60 and black gets 140; when both names are wider,
    // each gets 100.
    if (redWidth < redRoom) {
        redRoom = redWidth;
        blackRoom = room - redWidth;
    } else if (blackWidth < blackRoom) {
        blackRoom = blackWidth;
        redRoom = room - blackWidth;
    }
    return wxControl::Ellipsize(red, dc, wxELLIPSIZE_END, redRoom) + middle +
           wxControl::Ellipsize(black, dc, wxELLIPSIZE_END, blackRoom);
}

} // namespace

CLumoView::CLumoView(wxWindow *parent, CLumoDoc &doc)
    : CViewerView(parent, doc, doc.Drawer(), [&doc] { doc.OnUserMove(); }), doc(doc) {
    const wxRect b = viewers::ViewerBoardRect();
    // Above the board's coordinates.
    captionBox = wxRect(b.x, b.y - 56, b.width, 28);
    commentBox = wxRect(b.GetRight() + 1 + 30, b.y - 56, 300, 28);
    Bind(wxEVT_SIZE, &CLumoView::OnSize, this);
}

wxSize CLumoView::ContentSize(const wxWindow &window) {
    const wxRect b = viewers::ViewerBoardRect();
    // The width is the board, a 30 gap and 300 for the move list.
    return wxSize(b.GetRight() + 1 + 30 + 300, b.GetBottom() + 1 + window.FromDIP(20));
}

void CLumoView::OnSize(wxSizeEvent &event) {
    const wxRect b = viewers::ViewerBoardRect();
    const int left = b.GetRight() + 1 + 30;
    // The move list keeps at least 20 of width in a narrow window.
    const int width = std::max(GetClientSize().x - left, 20);
    MoveList()->SetSize(left, b.y, width, b.height);
    commentBox = wxRect(left, b.y - 56, width, 28);
    Refresh();
    event.Skip();
}

wxString CLumoView::CommentText() const {
    // The comment on one line.
    wxString comment = kes::ToWx(doc.Game().Header().comment);
    comment.Replace("\r", " ");
    comment.Replace("\n", " ");
    return comment;
}

wxString CLumoView::ShownCaption(wxDC &dc) const {
    dc.SetFont(GetFont());
    return FitCaption(dc, doc.CaptionParts(), captionBox);
}

wxString CLumoView::ShownComment(wxDC &dc) const {
    dc.SetFont(GetFont());
    return FitBox(dc, CommentText(), commentBox);
}

void CLumoView::DrawBeside(wxDC &dc) {
    dc.SetPen(wxPen(wxColour(128, 128, 128)));
    dc.SetBrush(*wxWHITE_BRUSH);
    // Each box is framed, then its text is clipped to the box so it never draws outside it.
    for (const auto &[box, text] : {std::pair{captionBox, ShownCaption(dc)}, std::pair{commentBox, ShownComment(dc)}}) {
        dc.DrawRectangle(box);
        dc.SetClippingRegion(box);
        dc.DrawLabel(text, box.Deflate(BOX_MARGIN, 0), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        dc.DestroyClippingRegion();
    }
}

void CLumoView::OnHover(wxPoint point) {
    wxString tip;
    if (captionBox.Contains(point) || commentBox.Contains(point)) {
        wxClientDC dc(this);
        const bool caption = captionBox.Contains(point);
        const wxString whole = caption ? kes::ToWx(doc.Caption()) : CommentText();
        // The tip is set only when the drawn text differs from the whole one; for the caption, the
        // whole one is the document's joined caption.
        if ((caption ? ShownCaption(dc) : ShownComment(dc)) != whole) tip = whole;
    }
    // An unchanged tip is left alone, so mouse moves inside a box do not reset it.
    if (tip == GetToolTipText()) return;
    if (tip.empty())
        UnsetToolTip();
    else
        SetToolTip(tip);
}
