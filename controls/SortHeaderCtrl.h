#pragma once

#include <wx/listctrl.h>

// The sort column of a report list's header: the column shows the sort triangle, up for ascending.
class CSortHeaderCtrl {
public:
    explicit CSortHeaderCtrl(wxListCtrl *list) : list(list) {}
    // Answers the previous sort column (-1 none).
    int SetSortColumn(int column, bool ascending);
    int SortColumn() const { return column; }
    bool Ascending() const { return ascending; }

private:
    wxListCtrl *list;
    int column = -1;
    bool ascending = true;
};
