/*
 * Prints a game text as monospaced pages through the toolkit's printing framework. The constructor
 * splits the text into lines, dropping carriage returns and trailing empty lines.
 * OnPreparePrinting measures the page and calls Paginate, which expands tabs, wraps long lines and
 * records the first line of each page. OnPrintPage sets the font again and draws the header and
 * that page's slice of the wrapped lines.
 */
#include "app/GameTextPrintout.h"

#include "platform/wx/Text.h"

#include <wx/dc.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace {

// Geometry in inches: margins left and right, top and bottom, and the tab stops.
constexpr double SIDE_MARGIN = 1.25;
constexpr double END_MARGIN = 1.0;
constexpr double TAB_STOP = 0.2;
constexpr int FONT_POINTS = 10;

} // namespace

CGameTextPrintout::CGameTextPrintout(const std::string &text) : wxPrintout("Kesto") {
    // wxTOKEN_RET_EMPTY_ALL keeps empty tokens, so blank lines in the game text stay blank on
    // paper.
    wxStringTokenizer tokens(kes::ToWx(text), "\n", wxTOKEN_RET_EMPTY_ALL);
    while (tokens.HasMoreTokens()) {
        wxString line = tokens.GetNextToken();
        line.Replace("\r", "");
        lines.push_back(line);
    }
    // Trailing empty lines are dropped so that they cannot add an empty page.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
}

void CGameTextPrintout::SetUpFont(wxDC &dc, const wxSize &pixelsPerInch) {
    wxFont font(wxFontInfo().Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New"));
    // The pixel height is 10 points x ppi / 72: at 600 ppi, 6000 / 72 gives 83 pixels; it is never
    // below 1.
    font.SetPixelSize(wxSize(0, std::max(1, FONT_POINTS * pixelsPerInch.y / 72)));
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
}

void CGameTextPrintout::Paginate(wxDC &dc, const wxSize &size, const wxSize &pixelsPerInch) {
    ppi = pixelsPerInch;
    pageSize = size;
    SetUpFont(dc, ppi);
    const int lineHeight = std::max(1, dc.GetCharHeight());
    const int charWidth = std::max(1, dc.GetCharWidth());
    // The text area is the page minus both margins, but at least one character wide and one line
    // high, so perLine and linesPerPage stay at least 1 on tiny pages.
    const int textWidth = std::max(charWidth, size.x - static_cast<int>(2 * SIDE_MARGIN * ppi.x));
    const int textHeight = std::max(lineHeight, size.y - static_cast<int>(2 * END_MARGIN * ppi.y));
    linesPerPage = std::max(1, textHeight / lineHeight);

    // Long lines wrap at the right margin.
    const std::size_t perLine = static_cast<std::size_t>(std::max(1, textWidth / charWidth));
    // The tab width in characters is 0.2 inch divided by the character width, rounded: at 600 ppi
    // with 50-pixel characters, 120 / 50 + 0.5 = 2.9 gives 2.
    const std::size_t tabWidth =
        static_cast<std::size_t>(std::max(1, static_cast<int>(TAB_STOP * ppi.x / charWidth + 0.5)));
    std::vector<wxString> wrapped;
    for (const wxString &line : lines) {
        wxString rest;
        for (const wxUniChar c : line) {
            if (c == '\t')
                rest.append(tabWidth - rest.length() % tabWidth, ' ');
            else
                rest += c;
        }
        // A do-while loop, so that an empty line still yields one empty wrapped line.
        do {
            wrapped.push_back(rest.Left(perLine));
            rest = rest.Mid(perLine);
        } while (!rest.empty());
    }
    // From here on, lines holds the wrapped lines that OnPrintPage indexes through pages.
    lines = std::move(wrapped);
    pages.clear();
    for (int first = 0; first < static_cast<int>(lines.size()); first += linesPerPage)
        pages.push_back(first);
    // An empty text still gets one page, which prints only the header.
    if (pages.empty()) pages.push_back(0);
}

void CGameTextPrintout::OnPreparePrinting() {
    wxDC *dc = GetDC();
    if (!dc) return;
    int width = 0, height = 0, ppiX = 0, ppiY = 0;
    GetPageSizePixels(&width, &height);
    GetPPIPrinter(&ppiX, &ppiY);
    // When the printer reports no page size, the DC's size is used; a missing resolution falls
    // back to 72 ppi.
    if (width <= 0 || height <= 0) dc->GetSize(&width, &height);
    if (ppiX <= 0 || ppiY <= 0) ppiX = ppiY = 72;
    Paginate(*dc, wxSize(width, height), wxSize(ppiX, ppiY));
}

bool CGameTextPrintout::HasPage(int page) {
    return page >= 1 && page <= PageCount();
}

void CGameTextPrintout::GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo) {
    *minPage = 1;
    *maxPage = std::max(1, PageCount());
    *pageFrom = 1;
    *pageTo = *maxPage;
}

void CGameTextPrintout::DrawLine(wxDC &dc, const wxString &line, int x, int y) const {
    dc.DrawText(line, x, y);
}

bool CGameTextPrintout::OnPrintPage(int page) {
    wxDC *dc = GetDC();
    if (!dc || !HasPage(page)) return false;
    SetUpFont(*dc, ppi);
    const int left = static_cast<int>(SIDE_MARGIN * ppi.x);
    const int top = static_cast<int>(END_MARGIN * ppi.y);
    const int lineHeight = std::max(1, dc->GetCharHeight());
    // The header sits halfway down the top margin.
    dc->DrawText("Kesto", left, top / 2);
    const int first = pages[page - 1];
    // The last page may hold fewer than linesPerPage lines.
    const int last = std::min(first + linesPerPage, static_cast<int>(lines.size()));
    for (int i = first; i < last; ++i)
        DrawLine(*dc, lines[i], left, top + (i - first) * lineHeight);
    return true;
}
