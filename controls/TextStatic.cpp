/*
 * Paints a static label itself. FitTextToWidth cuts a one-line text with an ellipsis, and
 * WrapTextLines breaks a text into lines word by word. CTextStatic keeps the font, colours, shadow
 * and alignment given by its setters, and each setter repaints. OnPaint draws through a buffered
 * device context: first the parent's background colour, then the text. The shadow is drawn first,
 * one pixel down and right, so the text covers it.
 */
#include "controls/TextStatic.h"

#include "draw/DrawRoutines.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>

#include <algorithm>

// Text that already fits comes back unchanged; a negative width is treated as 0.
wxString FitTextToWidth(wxDC &dc, const wxString &text, int width) {
    if (dc.GetMultiLineTextExtent(text).x <= width) return text;
    return wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, std::max(0, width), wxELLIPSIZE_FLAGS_NONE);
}

// Breaks the text at '\n', then places the words one by one; the '\0' escape means no escape
// character. A word wider than the line is cut into pieces holding as many characters as fit, at
// least one each. For example, with room for four characters, "abcdefghij" becomes "abcd", "efgh"
// and "ij".
wxArrayString WrapTextLines(wxDC &dc, const wxString &text, int width) {
    wxArrayString lines;
    for (const wxString &paragraph : wxSplit(text, '\n', '\0')) {
        wxString line;
        for (wxString word : wxSplit(paragraph, ' ', '\0')) {
            const wxString joined = line.empty() ? word : line + " " + word;
            if (dc.GetTextExtent(joined).x <= width) {
                line = joined;
                continue;
            }
            if (!line.empty()) lines.Add(line);
            // The length check keeps a single character that is wider than the line whole, so the
            // loop always ends.
            while (dc.GetTextExtent(word).x > width && word.length() > 1) {
                size_t fit = 1;
                while (fit + 1 < word.length() && dc.GetTextExtent(word.Left(fit + 1)).x <= width)
                    ++fit;
                lines.Add(word.Left(fit));
                word = word.Mid(fit);
            }
            line = word;
        }
        // Each paragraph adds its last line even when empty, so blank lines keep their height.
        lines.Add(line);
    }
    return lines;
}

CTextStatic::CTextStatic(wxWindow *parent, int id, const wxString &label) {
    Create(parent, id, label);
}

bool CTextStatic::Create(wxWindow *parent, int id, const wxString &label) {
    // The whole window repaints on resize, because the alignment and the wrapping depend on its
    // size.
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE)) return false;
    text = label;
    // The paint background style lets the buffered context paint everything and skips the
    // background erase.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTextStatic::OnPaint, this);
    return true;
}

void CTextStatic::SetFontFace(const wxString &face, int points) {
    fontFace = face;
    fontPoints = points;
    Refresh(false);
}

void CTextStatic::SetTextColour(uint32_t colour) {
    textColour = colour;
    Refresh(false);
}

void CTextStatic::SetShadow(bool on, uint32_t colour) {
    shadow = on;
    shadowColour = colour;
    Refresh(false);
}

void CTextStatic::SetTextFormat(int align, bool wrapLines) {
    alignment = align;
    wrap = wrapLines;
    Refresh(false);
}

void CTextStatic::SetText(const wxString &label) {
    // Setting the same text does not repaint.
    if (label == text) return;
    text = label;
    Refresh(false);
}

void CTextStatic::PaintBackground(wxDC &dc, const wxRect &rect) {
    // Transparent over the parent: the parent's background colour.
    dc.SetBrush(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

void CTextStatic::PaintText(wxDC &dc, const wxRect &rect) {
    if (text.empty()) return;
    wxFont font(wxFontInfo(fontPoints).FaceName(fontFace));
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    auto draw = [&](const wxRect &area, uint32_t colour) {
        dc.SetTextForeground(ColourFromRef(colour));
        if (wrap) {
            // Each line takes the horizontal alignment; the block of lines the vertical one.
            const wxArrayString lines = WrapTextLines(dc, text, area.width);
            const int height = dc.GetCharHeight();
            const int block = height * static_cast<int>(lines.size());
            int y = area.y;
            // The top is clamped to the area, so a block taller than the area shows its first
            // lines, not its last.
            if (alignment & wxALIGN_BOTTOM)
                y = std::max(area.y, area.GetBottom() + 1 - block);
            else if (alignment & wxALIGN_CENTRE_VERTICAL)
                y = std::max(area.y, area.y + (area.height - block) / 2);
            const int horizontal = alignment & (wxALIGN_CENTRE_HORIZONTAL | wxALIGN_RIGHT);
            for (const wxString &line : lines) {
                // Lines starting at or below the bottom are not drawn.
                if (y >= area.GetBottom()) break;
                dc.DrawLabel(line, wxRect(area.x, y, area.width, height), horizontal | wxALIGN_TOP);
                y += height;
            }
        } else {
            dc.DrawLabel(FitTextToWidth(dc, text, area.width), area, alignment);
        }
    };
    // Clips to the client area, so the offset shadow does not draw past the area's edge.
    wxDCClipper clip(dc, rect);
    // The shadow area is shifted by one pixel but keeps its size, so it aligns and wraps the same
    // way as the text.
    if (shadow) draw(wxRect(rect.x + 1, rect.y + 1, rect.width, rect.height), shadowColour);
    draw(rect, textColour);
}

void CTextStatic::OnPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    const wxRect rect(GetClientSize());
    PaintBackground(dc, rect);
    PaintText(dc, rect);
}
