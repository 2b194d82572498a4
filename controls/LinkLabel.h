#pragma once

#include <wx/stattext.h>

// After the toolkit's label: the generic one's header leaves it out when it comes first.
#include <wx/generic/stattextg.h>
#include <wx/utils.h>

#include <functional>

// A hyperlink label: its text underlined in the link colours, the URL as its tooltip, and a click that opens
// the URL in the user's browser. The URL only ever goes to the system's browser launcher, never into a command.
// The label draws itself in a window of its own: the toolkit's label has none, so neither its cursor nor its
// clicks would reach it.
class CLinkLabel : public wxGenericStaticText {
public:
    CLinkLabel(wxWindow *parent, int id, const wxString &text, const wxString &url = wxString());

    // An empty URL takes the label's text.
    void SetLinkURL(const wxString &url);
    const wxString &GetLinkURL() const { return url; }
    void SetUnderline(bool on);
    void SetLinkCursor(const wxCursor &cursor);
    bool IsFollowed() const { return followed; }
    // Opens the URL; on failure tells the user. True when it was opened.
    bool Follow();

    // What opens the URL: the system's browser launcher by default (a test hands in its own); true when opened.
    void SetLauncher(std::function<bool(const wxString &url)> opener) { launcher = std::move(opener); }

private:
    void ApplyLook();

    wxString url;
    bool followed = false;
    bool underline = true;
    std::function<bool(const wxString &url)> launcher = [](const wxString &address) {
        return wxLaunchDefaultBrowser(address);
    };
};
