/*
 * Shows a clickable link label. The constructor sets the URL, falling back to the label text, and
 * binds a left-button release to Follow. ApplyLook recolours, re-underlines and resizes the label
 * after any change to the followed or underline state. Follow runs the replaceable launcher and
 * marks the link followed only when the launcher reports success.
 */
#include "controls/LinkLabel.h"

#include "platform/wx/MessageBox.h"

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace {

const wxColour UNFOLLOWED(0, 0, 0xEE);
const wxColour FOLLOWED(0x55, 0x1A, 0x8B);

} // namespace

CLinkLabel::CLinkLabel(wxWindow *parent, int id, const wxString &text, const wxString &link)
    : wxGenericStaticText(parent, id, text) {
    SetCursor(wxCursor(wxCURSOR_ARROW));
    SetLinkURL(link);
    // When link was empty, SetLinkURL has already taken the label as the URL. This line fills an
    // empty label from a given URL.
    if (GetLabel().empty()) SetLabel(url);
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent &) { Follow(); });
    ApplyLook();
}

void CLinkLabel::SetLinkURL(const wxString &link) {
    url = link.empty() ? GetLabel() : link;
    SetToolTip(url);
}

void CLinkLabel::SetUnderline(bool on) {
    underline = on;
    ApplyLook();
}

void CLinkLabel::SetLinkCursor(const wxCursor &cursor) {
    SetCursor(cursor);
}

void CLinkLabel::ApplyLook() {
    SetForegroundColour(followed ? FOLLOWED : UNFOLLOWED);
    wxFont font = GetFont();
    font.SetUnderlined(underline);
    SetFont(font);
    // The underline changes the font, so the cached best size is dropped before the label is
    // resized to it.
    InvalidateBestSize();
    SetSize(GetBestSize());
    Refresh();
}

bool CLinkLabel::Follow() {
    bool opened = false;
    {
        // The launcher's own error message would come as a second box after ours.
        wxLogNull quiet;
        opened = launcher(url);
    }
    if (opened) {
        followed = true;
        ApplyLook();
        return true;
    }
    wxBell();
    KesMessageBox("Unable to open hyperlink:\n\nThe address could not be opened:\n" + url, "Kesto",
                  wxOK | wxICON_EXCLAMATION, this);
    return false;
}
