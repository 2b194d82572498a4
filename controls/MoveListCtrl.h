#pragma once

#include "game/MoveListLayout.h"

#include <wx/scrolbar.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <string>

// A layout rectangle as a window rectangle; an inverted one has no size.
wxRect ToWxRect(const ListRect &rect);

class CDataTip;
class wxMenu;

// What the move list shows and does: Kes's game or a viewer's game.
class IMoveListSource {
public:
    virtual ~IMoveListSource() = default;
    // The plies of the history, the redo tail included.
    virtual int HistoryPlies() const = 0;
    // The plies made up to the current position.
    virtual int CurrentPly() const = 0;
    // A ply's move text with its remark (bytes, UTF-8 or Windows-1252).
    virtual std::string PlyText(int ply) const = 0;
    virtual std::string PlyComment(int ply) const {
        (void)ply;
        return {};
    }
    // A double click goes nowhere while this is true (a timed game).
    virtual bool IsNavigationLocked() const { return false; }
    // Goes to the position after `plies` plies.
    virtual void GoToPly(int plies) = 0;
};

struct MoveListStyle {
    wxString fontFace = "Arial";
    int fontPoints = 10;
    int style = 1; // "RSty"
    int use = 0;   // "RUse"
};

// The notation list: every ply of a game in the current notation with its remark, as flowing text or in
// columns of numbered move pairs; the current move highlighted, the redo tail grey, commented moves dark red
// with the comment in a data tip; a double click goes to a ply. It has its own scroll bar, counted in rows.
class CMoveListCtrl : public wxWindow {
public:
    CMoveListCtrl(wxWindow *parent, int id, IMoveListSource &source);
    ~CMoveListCtrl() override;

    // The style is read again at every layout.
    void SetStyleProvider(std::function<MoveListStyle()> provider) { styleProvider = std::move(provider); }
    // The context menu, made afresh for each opening; its commands go to `target` (the main window).
    void SetContextMenu(std::function<std::unique_ptr<wxMenu>()> factory, wxWindow *target);

    // Measures, sets the scroll range, lays out and repaints.
    void UpdateList();
    // Lays the plies out again by the style.
    void RecalcLayout();

    const MoveListLayout &Layout() const { return layout; }
    // The texts of the last layout, one per ply.
    const std::vector<std::string> &Texts() const { return texts; }
    int ScrollPosition() const { return scrollPosition; }
    void ScrollTo(int code, int thumb = 0);
    // Scrolls so that the ply's row shows (nothing for -1).
    void EnsurePlyVisible(int ply);
    // The ply at a client point, or -1.
    int PlyAt(const wxPoint &client) const;
    // The client rectangle of a ply (scrolled).
    wxRect PlyRect(int ply) const;
    // The client point at which the scroll bar begins.
    int ListWidth() const;
    // The white margin around the rows, and the list's offset from the client top (scrolled rows and margin).
    static constexpr int LIST_MARGIN = 2;
    int ScrollOffset() const;
    CDataTip *DataTip() const { return tip.get(); }
    wxScrollBar *ScrollBar() const { return scrollBar; }
    void Render(wxDC &dc);

private:
    void OnPaint(wxPaintEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnScroll(wxScrollEvent &event);
    void OnLeftDown(wxMouseEvent &event);
    void OnDoubleClick(wxMouseEvent &event);
    void OnMouseMove(wxMouseEvent &event);
    void OnMouseWheel(wxMouseEvent &event);
    void OnContextMenu(wxContextMenuEvent &event);
    void OnForward(wxCommandEvent &event);
    void OnForwardUpdate(wxUpdateUIEvent &event);
    wxFont ListFont() const;
    void SetScrollPosition(int position);

    IMoveListSource &source;
    std::function<MoveListStyle()> styleProvider;
    std::function<std::unique_ptr<wxMenu>()> menuFactory;
    wxWindow *commandTarget = nullptr;
    MoveListStyle style;
    MoveListLayout layout;
    std::vector<std::string> texts;
    wxScrollBar *scrollBar = nullptr;
    std::unique_ptr<CDataTip> tip;
    int scrollPosition = 0;
};
