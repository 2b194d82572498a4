#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include <cstdint>
#include <string>

// A self-drawn static: its text in its own font and format, with an optional shadow, over a solid colour or a
// board texture, optionally inside a one-pixel bevel. Used by the thinking pane, the clock and the dialogs.
class CTextStatic : public wxWindow {
public:
    CTextStatic() = default;
    CTextStatic(wxWindow *parent, int id, const wxString &text = wxString());
    bool Create(wxWindow *parent, int id, const wxString &text = wxString());

    void SetFontFace(const wxString &face, int points);
    // Colours are 0x00BBGGRR.
    void SetTextColour(uint32_t colour);
    void SetShadow(bool on, uint32_t colour = 0xFFFFFF);
    // wxALIGN_* flags; `wrap` writes the text from the top over as many lines as it needs.
    void SetTextFormat(int alignment, bool wrap);
    void SetText(const wxString &text);
    const wxString &GetText() const { return text; }

protected:
    virtual void PaintBackground(wxDC &dc, const wxRect &rect);
    void PaintText(wxDC &dc, const wxRect &rect);
    void OnPaint(wxPaintEvent &event);

    wxString text;
    wxString fontFace = "Times";
    int fontPoints = 14;
    uint32_t textColour = 0x000000;
    uint32_t shadowColour = 0xFFFFFF;
    bool shadow = true;
    int alignment = wxALIGN_CENTER;
    bool wrap = false;
};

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

protected:
    void PaintBackground(wxDC &dc, const wxRect &rect) override;

private:
    void OnIconPaint(wxPaintEvent &event);

    uint32_t backgroundColour = 0x000000;
    int backgroundKind = 0;
    int bevel = 0;
    wxBitmap icon;
    int iconId = 0;
    bool iconShown = false;
};

// The lines of a text broken at blanks so that each fits `width` (a word longer than the width stands alone).
wxArrayString WrapTextLines(wxDC &dc, const wxString &text, int width);
