#pragma once

#include "platform/AnchorLayout.h"

#include <wx/window.h>

#include <vector>

// Keeps controls of a resizable dialog attached to its edges (flags of AnchorLayout.h).
class CLayoutAnchors {
public:
    virtual ~CLayoutAnchors() = default;

    // Records the control's rectangle in its parent's client area, and on the first call the client size.
    // Flags 0 add nothing.
    void AddControl(wxWindow *control, int flags);
    // Re-places every control after the dialog's size changed.
    void OnSize(wxWindow *dialog);

private:
    struct Entry {
        int flags;
        wxWindow *control;
        kes::AnchorRect rect;
    };
    std::vector<Entry> entries;
    int width0 = 0;
    int height0 = 0;
};
