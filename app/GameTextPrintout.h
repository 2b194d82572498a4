#pragma once

#include <wx/print.h>
#include <wx/string.h>

#include <string>
#include <vector>

// The game text as printed: "Kesto" at the top of every page, then the text in "Courier New" of 10 points
// with tab stops every 0.2 inch, inside margins of 1.25 inches left and right and 1 inch top and bottom of a
// letter page. The lines are laid out into pages when printing begins.
class CGameTextPrintout : public wxPrintout {
public:
    explicit CGameTextPrintout(const std::string &text);

    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo) override;
    bool OnPrintPage(int page) override;

    int PageCount() const { return static_cast<int>(pages.size()); }
    // Lays the text out for a page of the given size in device units and pixels per inch.
    void Paginate(wxDC &dc, const wxSize &pageSize, const wxSize &pixelsPerInch);

private:
    void SetUpFont(wxDC &dc, const wxSize &pixelsPerInch);
    void DrawLine(wxDC &dc, const wxString &line, int x, int y) const;

    std::vector<wxString> lines;
    wxSize ppi{72, 72};
    wxSize pageSize;
    // The first line of each page.
    std::vector<int> pages;
    int linesPerPage = 1;
};
