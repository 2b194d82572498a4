#pragma once

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/popupwin.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <functional>

// Where a tip of `size` goes for a point on a screen: at the point's x (moved left so that it keeps 5 pixels
// from the right edge), 16 pixels below the point, or above it (its height plus 5) when it would leave the
// screen at the bottom.
wxPoint PlaceDataTip(const wxPoint &point, const wxSize &size, const wxRect &screen);

// A delayed tip: armed with a point and a text, it shows the text in a small popup when the mouse rests on the
// point for the delay, and hides as soon as the mouse leaves 2 pixels around the point, a button or a key is
// pressed, or the focus moves. It never captures the mouse, so no path can leave the mouse held.
class CDataTip : public wxEvtHandler, public wxEventFilter {
public:
    explicit CDataTip(wxWindow *parent);
    ~CDataTip() override;

    // Arms the tip for a point in the parent's client coordinates.
    void Set(const wxPoint &point, const wxString &text);
    void SetDelay(int milliseconds) { delay = milliseconds; }
    void Hide();
    bool IsShown() const;
    const wxString &Text() const { return text; }
    // The screen rectangle of the shown tip.
    wxRect ScreenRect() const;

    int FilterEvent(wxEvent &event) override;

    // The tip shown at the moment, if any.
    static CDataTip *Shown();
    // Where the tip asks for the mouse on the screen: the pointer's place by default (a test hands in its own).
    void SetMousePosition(std::function<wxPoint()> where) { mousePosition = std::move(where); }

private:
    void OnTimer(wxTimerEvent &event);
    void Show();
    bool IsInHoverRect(const wxPoint &screen) const;

    wxWindow *parent;
    wxPopupWindow *popup = nullptr;
    wxTimer timer;
    wxString text;
    wxPoint point{-1, -1}; // screen coordinates
    int delay = 500;
    bool filtering = false;
    std::function<wxPoint()> mousePosition = [] { return wxGetMousePosition(); };
};
