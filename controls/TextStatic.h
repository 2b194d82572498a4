#pragma once

#include <wx/window.h>

#include <cstdint>
#include <string>

// A self-drawn static: its window text in its own font and format, with an optional shadow.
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

// The text as it fits `width` in the device context's font: each line too wide ends in an ellipsis.
wxString FitTextToWidth(wxDC &dc, const wxString &text, int width);

// The lines of a text no wider than `width` in the context's font: the text's own line breaks kept, broken at
// blanks (a run of blanks kept as it stands), and a word wider than a line (a file's path) broken where it reaches
// the edge.
wxArrayString WrapTextLines(wxDC &dc, const wxString &text, int width);
