#include "controls/SortHeaderCtrl.h"

int CSortHeaderCtrl::SetSortColumn(int newColumn, bool newAscending) {
    const int previous = column;
    column = newColumn;
    ascending = newAscending;
    if (list) {
        // The list draws its arrow only when the sort changes; a column whose title was set since has lost it.
        list->RemoveSortIndicator();
        if (column >= 0) list->ShowSortIndicator(column, ascending);
    }
    return previous;
}
