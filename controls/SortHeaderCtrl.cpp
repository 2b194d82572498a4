#include "controls/SortHeaderCtrl.h"

int CSortHeaderCtrl::SetSortColumn(int newColumn, bool newAscending) {
    const int previous = column;
    column = newColumn;
    ascending = newAscending;
    if (list) {
        if (column >= 0)
            list->ShowSortIndicator(column, ascending);
        else
            list->RemoveSortIndicator();
    }
    return previous;
}
