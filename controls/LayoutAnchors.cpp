/*
 * Repositions registered child controls when their dialog is resized. AddControl stores each
 * control's flags and starting rectangle, and on the first add it also stores the parent's client
 * size as the reference size. OnSize passes each record, the reference size and the current client
 * size to kes::PlaceAnchored, then applies the rectangle and visibility it returns.
 */
#include "controls/LayoutAnchors.h"

#include <wx/toplevel.h>

namespace {

kes::AnchorRect RectOf(const wxRect &r) {
    return kes::AnchorRect{r.x, r.y, r.x + r.width, r.y + r.height};
}

} // namespace

void CLayoutAnchors::AddControl(wxWindow *control, int flags) {
    if (flags == 0 || !control) return;
    // Only the first added control fixes the reference size, so every stored rectangle is measured
    // against that one size.
    if (entries.empty() && control->GetParent()) {
        const wxSize size = control->GetParent()->GetClientSize();
        width0 = size.x;
        height0 = size.y;
    }
    entries.push_back(Entry{flags, control, RectOf(control->GetRect())});
}

void CLayoutAnchors::OnSize(wxWindow *dialog) {
    if (entries.empty() || !dialog) return;
    // Nothing is placed while the window is minimized, so its client size then is never applied to
    // the controls.
    if (auto *top = wxDynamicCast(dialog, wxTopLevelWindow); top && top->IsIconized()) return;
    const wxSize size = dialog->GetClientSize();
    for (const Entry &entry : entries) {
        const kes::AnchorPlacement placement = kes::PlaceAnchored(entry.flags, entry.rect, width0, height0, size.x,
                                                                  size.y, RectOf(entry.control->GetRect()));
        const kes::AnchorRect &r = placement.rect;
        entry.control->SetSize(r.left, r.top, r.Width(), r.Height());
        if (entry.flags & kes::ANCHOR_HIDE) entry.control->Show(placement.visible);
        entry.control->Refresh();
    }
}
