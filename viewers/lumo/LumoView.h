#pragma once

#include "viewers/ui/ViewerView.h"

class CLumoDoc;

// The database browser's view: the board, the move list, the caption of the loaded game and its comment.
class CLumoView : public viewers::CViewerView {
public:
    CLumoView(wxWindow *parent, CLumoDoc &doc);

    // The client size that shows the board, its coordinates and the move list; the room for the coordinates under
    // the board grows with the window's display scale, as their text does.
    static wxSize ContentSize(const wxWindow &window);

    const wxRect &CaptionBox() const { return captionBox; }
    const wxRect &CommentBox() const { return commentBox; }
    // The texts of the two boxes as drawn, on one line: the caption with its names shortened, the comment ended by
    // an ellipsis, where the box is too narrow.
    wxString ShownCaption(wxDC &dc) const;
    wxString ShownComment(wxDC &dc) const;

private:
    void OnSize(wxSizeEvent &event);
    // The caption and comment boxes.
    void DrawBeside(wxDC &dc) override;
    // The whole text of a box that shows it cut, as the tool tip while the mouse is over the box.
    void OnHover(wxPoint point) override;
    wxString CommentText() const;

    CLumoDoc &doc;
    wxRect captionBox;
    wxRect commentBox;
};
