#pragma once

#include "controls/TextStatic.h"

#include <wx/bmpbndl.h>

// The static with a background of its own (a colour, or a board texture by index), an optional sunken bevel,
// and an icon that it shows instead of its text.
class CIconStatic : public CTextStatic {
public:
    CIconStatic() = default;
    // An id below 1 takes the next number of a counter that starts at 123.
    bool Create(wxWindow *parent, int id);

    void SetBackgroundRef(uint32_t colour);
    // 0 a solid colour; otherwise a board texture by index.
    void SetBackgroundKind(int kind) { backgroundKind = kind; }
    void SetBevel(int width) { bevel = width; }
    // Shows the icon of the resource id ("ICON"/<id>) instead of the text; false when there is none.
    bool SetIcon(int resourceId);
    int IconId() const { return iconId; }
    bool IsIconShown() const { return iconShown; }
    // The icon's size in the window's coordinates.
    wxSize IconSize() const { return icon.IsOk() ? icon.GetPreferredLogicalSizeFor(this) : wxSize(); }
    const wxBitmapBundle &Icon() const { return icon; }

protected:
    void PaintBackground(wxDC &dc, const wxRect &rect) override;

private:
    void OnIconPaint(wxPaintEvent &event);

    uint32_t backgroundColour = 0x000000;
    int backgroundKind = 0;
    int bevel = 0;
    wxBitmapBundle icon;
    int iconId = 0;
    bool iconShown = false;
};
