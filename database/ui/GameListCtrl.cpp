#include "database/ui/GameListCtrl.h"

#include "database/GameDatabase.h"
#include "database/ui/PreviewWnd.h"
#include "draw/PictureBundle.h"
#include "platform/wx/Job.h"
#include "platform/wx/Text.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

struct ColumnInfo {
    const char *title;
    int width;
    wxListColumnFormat format;
    // A text the column must show whole.
    const char *sample;
};

constexpr ColumnInfo COLUMNS[GAME_LIST_COLUMNS] = {
    {"", 14, wxLIST_FORMAT_CENTRE, ""},
    {"ID", 38, wxLIST_FORMAT_RIGHT, "888888"},
    {"1st player", 100, wxLIST_FORMAT_LEFT, "XXXXXXXXXXXX"},
    {"R", 24, wxLIST_FORMAT_CENTRE, "W"},
    {"2nd player", 100, wxLIST_FORMAT_LEFT, "XXXXXXXXXXXX"},
    {"Event", 90, wxLIST_FORMAT_LEFT, "XXXXXXXXXXXX"},
    {"Time", 68, wxLIST_FORMAT_LEFT, "8888-88-88"},
    {"Length", 30, wxLIST_FORMAT_RIGHT, "888"},
    {"Opening", 200, wxLIST_FORMAT_LEFT, ""},
    {"Match", 30, wxLIST_FORMAT_RIGHT, "888M"},
};

constexpr int IMAGE_SIZE = 13;

// A list of this many rows sorts in a few milliseconds: it is sorted at once, without a worker.
int sortAtOnceLimit = 20000;

} // namespace

void CGameListCtrl::SetSortAtOnceLimit(int rows) {
    sortAtOnceLimit = rows;
}

CGameListCtrl::CGameListCtrl(wxWindow *parent, wxWindowID id, bool withMatchColumn)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES),
      withMatch(withMatchColumn) {
    sortJob = std::make_unique<kes::Job>(this);
    MakeImages();
    const int columns = withMatchColumn ? GAME_LIST_COLUMNS : COLUMN_MATCH;
    for (int c = 0; c < columns; ++c) {
        // Wide enough for the title (with the sort arrow) and the usual texts in this system's font.
        const int titleWidth = COLUMNS[c].title[0] ? GetTextExtent(COLUMNS[c].title).x + 28 : 0;
        const int sampleWidth = COLUMNS[c].sample[0] ? GetTextExtent(COLUMNS[c].sample).x + 12 : 0;
        const int width = std::max(
            {FromDIP(COLUMNS[c].width), titleWidth, sampleWidth, c == COLUMN_MARK ? FromDIP(IMAGE_SIZE + 10) : 0});
        AppendColumn(COLUMNS[c].title, COLUMNS[c].format, width);
        shownTitles[std::size_t(c)] = COLUMNS[c].title;
    }
    for (int c = 0; c < columns; ++c)
        naturalWidths[std::size_t(c)] = GetColumnWidth(c);
    SetItemCount(0);
    Bind(wxEVT_LIST_COL_CLICK, &CGameListCtrl::OnColumnClick, this);
    Bind(wxEVT_LIST_ITEM_SELECTED, &CGameListCtrl::OnSelectionChanged, this);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &CGameListCtrl::OnSelectionChanged, this);
    if (withMatch) {
        Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
            FitColumns();
            event.Skip();
        });
        Bind(wxEVT_LIST_COL_END_DRAG, [this](wxListEvent &event) {
            columnsSizedByUser = true;
            event.Skip();
        });
    }
}

CGameListCtrl::~CGameListCtrl() {
    sortJob->Stop();
}

void CGameListCtrl::FitColumns() {
    if (!withMatch || columnsSizedByUser) return;
    // The vertical scroll bar's room is kept whether it shows or not.
    const int room = GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) - FromDIP(4);
    constexpr int NAMES[] = {COLUMN_RED, COLUMN_BLACK, COLUMN_EVENT, COLUMN_OPENING};
    const int least = FromDIP(50);
    int total = 0, give = 0;
    for (int c = 0; c < GetColumnCount(); ++c)
        total += naturalWidths[std::size_t(c)];
    for (int c : NAMES)
        give += std::max(0, naturalWidths[std::size_t(c)] - least);
    // What is missing is taken from the name columns, each in proportion to what it has beyond a few letters.
    const int missing = std::clamp(total - room, 0, give);
    for (int c : NAMES) {
        const int natural = naturalWidths[std::size_t(c)];
        const int spare = std::max(0, natural - least);
        const int width = give > 0 ? natural - (missing * spare + give - 1) / give : natural;
        if (width != GetColumnWidth(c)) SetColumnWidth(c, width);
    }
}

void CGameListCtrl::NarrowOpeningColumn(int width) {
    if (naturalWidths[COLUMN_OPENING] <= width) return;
    naturalWidths[COLUMN_OPENING] = width;
    SetColumnWidth(COLUMN_OPENING, width);
    FitColumns();
}

void CGameListCtrl::ShowSortArrow() {
    // Blanks after the title as wide as the arrow and its margin.
    const int arrowRoom = GetCharHeight();
    const int blank = std::max(1, GetTextExtent(" ").x);
    const wxString room(' ', static_cast<size_t>((arrowRoom + blank - 1) / blank));
    for (int c = 0; c < GetColumnCount(); ++c) {
        wxString title = COLUMNS[c].title;
        if (c == wantedColumn && COLUMNS[c].format == wxLIST_FORMAT_RIGHT && !title.empty()) title += room;
        // A title set again lays the whole list out and paints it again: only those that change are set.
        if (title == shownTitles[std::size_t(c)]) continue;
        shownTitles[std::size_t(c)] = title;
        // Windows' list takes a title without its alignment as a left-aligned one without a sort arrow: both are
        // set, and the arrow after them.
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
        item.SetText(title);
        item.SetAlign(COLUMNS[c].format);
        SetColumn(c, item);
    }
    header.SetSortColumn(wantedColumn, wantedAscending);
}

// Two 13-pixel images (at the normal display scale): a plain game (a small sheet) and a game marked for deletion
// (a red cross over it).
void CGameListCtrl::MakeImages() {
    const wxBitmapBundle plain = ToolPicture("game", IMAGE_SIZE);
    const wxBitmapBundle marked = ToolPicture("game_marked", IMAGE_SIZE);
    // The list's size is in the window's coordinates; where the system scales those (GTK), the pictures have
    // the pixels of the display.
    const wxSize size = FromDIP(wxSize(IMAGE_SIZE, IMAGE_SIZE));
    const double pixels = GetContentScaleFactor();
    images.Create(size.x, size.y, true, 2);
    for (const wxBitmapBundle &picture : {plain, marked}) {
        wxBitmap bitmap = picture.GetBitmap(wxSize(wxRound(size.x * pixels), wxRound(size.y * pixels)));
        bitmap.SetScaleFactor(pixels);
        images.Add(bitmap);
    }
    SetImageList(&images, wxIMAGE_LIST_SMALL);
}

void CGameListCtrl::Setup(CGameDatabase *listed, CPreviewWnd *previewWindow, wxTextCtrl *edit) {
    database = listed;
    preview = previewWindow;
    recordEdit = edit;
}

bool CGameListCtrl::IsMarked(int gameIndex) const {
    if (!database || gameIndex < 0 || gameIndex >= database->GetGameCount()) return false;
    return database->games.entries[std::size_t(gameIndex)].IsMarked();
}

wxString CGameListCtrl::OnGetItemText(long item, long column) const {
    return kes::ToWx(model.Text(static_cast<int>(item), static_cast<int>(column)));
}

int CGameListCtrl::OnGetItemImage(long item) const {
    return OnGetItemColumnImage(item, COLUMN_MARK);
}

int CGameListCtrl::OnGetItemColumnImage(long item, long column) const {
    if (column != COLUMN_MARK || item < 0 || item >= model.Count()) return -1;
    return IsMarked(model.Row(static_cast<int>(item)).gameIndex) ? 1 : 0;
}

void CGameListCtrl::SetRows(GameListRows rows) {
    SetRows(std::make_shared<const GameListRows>(std::move(rows)));
}

void CGameListCtrl::SetRows(std::shared_ptr<const GameListRows> rows) {
    // Rows of a fill or search come in their own order: the wanted sort follows.
    PutRows(std::move(rows), -1, true);
    FitIdColumn();
    if (wantedColumn >= 0) SortRows();
}

void CGameListCtrl::PutRows(std::shared_ptr<const GameListRows> rows, int column, bool ascending) {
    const int chosen = SelectedGameIndex();
    model.SetSortedRows(std::move(rows), column, ascending);
    freedMemory.Soon();
    SetItemCount(model.Count());
    const int row = chosen >= 0 ? model.FindByGameIndex(chosen) : -1;
    SelectRow(row);
    Refresh();
}

void CGameListCtrl::FitIdColumn() {
    const int digits = int(std::to_string(std::max(model.LargestId(), 1)).size());
    const int width = GetTextExtent(wxString('8', size_t(digits))).x + FromDIP(12);
    if (GetColumnWidth(COLUMN_ID) < width) SetColumnWidth(COLUMN_ID, width);
}

int CGameListCtrl::SelectedRow() const {
#if defined(__WXMSW__) && !defined(__WXUNIVERSAL__)
    return static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
#else
    // The generic list looks at every row before the selected one to find it (tens of milliseconds at a million
    // rows). With one selection it selects only its current row and tells each change: the row told last is asked.
    return selectedRow >= 0 && selectedRow < GetItemCount() && GetItemState(selectedRow, wxLIST_STATE_SELECTED)
               ? selectedRow
               : -1;
#endif
}

bool CGameListCtrl::TryBefore(wxEvent &event) {
    // Noted before any handler runs, so that one that does not skip the event cannot hide it.
    const wxEventType type = event.GetEventType();
    if ((type == wxEVT_LIST_ITEM_SELECTED || type == wxEVT_LIST_ITEM_DESELECTED) && event.GetEventObject() == this) {
        const long row = static_cast<wxListEvent &>(event).GetIndex();
        if (type == wxEVT_LIST_ITEM_SELECTED)
            selectedRow = static_cast<int>(row);
        else if (row < 0 || row == selectedRow)
            selectedRow = -1;
    }
    return wxListCtrl::TryBefore(event);
}

int CGameListCtrl::SelectedGameIndex() const {
    const int row = SelectedRow();
    return row >= 0 && row < model.Count() ? model.Row(row).gameIndex : -1;
}

void CGameListCtrl::SelectRow(int row) {
    const int old = SelectedRow();
    if (old >= 0 && old != row) SetItemState(old, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (row >= 0 && row < model.Count()) {
        SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        // The selection's check of the files may have emptied the list (the database is read again).
        if (row < model.Count()) EnsureVisible(row);
    }
    SyncPreview();
}

void CGameListCtrl::ClearSort() {
    wantedColumn = -1;
    wantedAscending = true;
    if (sortJob->IsRunning()) sortJob->Cancel();
    model.ClearSort();
    ShowSortArrow();
}

void CGameListCtrl::SetSortedBy(int column, bool ascending) {
    if (column < 0 || column >= GetColumnCount()) return;
    if (sortJob->IsRunning()) sortJob->Cancel();
    wantedColumn = column;
    wantedAscending = ascending;
    model.SetSortedBy(column, ascending);
    ShowSortArrow();
}

void CGameListCtrl::ClickColumn(int column) {
    if (column < 0 || column >= GetColumnCount()) return;
    wantedAscending = column == wantedColumn ? !wantedAscending : true;
    wantedColumn = column;
    ShowSortArrow();
    SortRows();
}

void CGameListCtrl::StopSort() {
    sortJob->Stop();
}

bool CGameListCtrl::IsSorting() const {
    return sortJob->IsRunning();
}

void CGameListCtrl::SortRows() {
    // A sort running is told to stop; when it has, its end starts the one wanted now.
    if (sortJob->IsRunning()) {
        sortJob->Cancel();
        return;
    }
    if (wantedColumn < 0 || (model.SortColumn() == wantedColumn && model.SortAscending() == wantedAscending)) return;
    const int column = wantedColumn;
    const bool ascending = wantedAscending;
    // The marks as the games index holds them now: the worker does not read the window's database.
    std::shared_ptr<std::vector<uint8_t>> marks;
    if (column == COLUMN_MARK && database) {
        marks = std::make_shared<std::vector<uint8_t>>(database->games.entries.size());
        for (std::size_t i = 0; i < marks->size(); ++i)
            (*marks)[i] = database->games.entries[i].IsMarked();
    }
    const auto isMarked = [marks](int gameIndex) {
        return marks && gameIndex >= 0 && std::size_t(gameIndex) < marks->size() && (*marks)[std::size_t(gameIndex)];
    };
    std::shared_ptr<const GameListRows> rows = model.SharedRows();
    if (model.Count() <= sortAtOnceLimit) {
        SortDone(SortedGameRows(rows, column, ascending, isMarked), column, ascending);
        return;
    }
    if (sortNotice) sortNotice(true);
    sortJob->Start(
        [this, rows, column, ascending, isMarked](const kes::JobContext &context) {
            std::shared_ptr<const GameListRows> sorted =
                SortedGameRows(rows, column, ascending, isMarked, [&] { return context.IsCancelled(); });
            if (!sorted || context.IsCancelled()) return;
            context.Post([this, rows, sorted, column, ascending] {
                // Rows put in meanwhile (a new fill or search) are not replaced by the old ones sorted.
                if (model.SharedRows() == rows) SortDone(sorted, column, ascending);
            });
        },
        [this] {
            if (sortNotice) sortNotice(false);
            // Asked for another sort meanwhile, or given other rows: the list is sorted again.
            SortRows();
        });
}

void CGameListCtrl::SortDone(std::shared_ptr<const GameListRows> sorted, int column, bool ascending) {
    // The chosen game stays chosen at its new place.
    PutRows(std::move(sorted), column, ascending);
}

void CGameListCtrl::OnColumnClick(wxListEvent &event) {
    ClickColumn(event.GetColumn());
}

bool CGameListCtrl::JumpToRecord(const wxString &text) {
    const int row = model.FindById(kes::FromWx(text.Strip(wxString::both)));
    if (row < 0) return false;
    SelectRow(row);
    SetFocus();
    return true;
}

wxString CGameListCtrl::RecordProblem(const wxString &typed) const {
    const wxString text = typed.Strip(wxString::both);
    if (model.FindById(kes::FromWx(text)) >= 0) return {};
    if (model.Count() == 0) return "The list has no records.";
    const int largest = model.LargestId();
    const wxString range = wxString::Format("enter 1 to %d", largest);
    if (text.empty()) return "Enter a record number: " + range + ".";
    // Digits without a sign or leading zeros name a record, whether or not it exists.
    const bool digits = text.find_first_not_of("0123456789") == wxString::npos && (text == "0" || text[0] != '0');
    if (!digits) return "\"" + text + "\" is not a record number: " + range + ".";
    const int number = ParseRecordNumber(kes::FromWx(text));
    if (number <= 0 || number > largest) return "There is no record " + text + ": " + range + ".";
    return "Record " + text + " is not in this list.";
}

void CGameListCtrl::SyncPreview() {
    // Only the list of the page in front speaks for the preview (a list behind refilled keeps quiet).
    if (!preview || !IsShownOnScreen()) return;
    const int row = SelectedRow();
    if (row < 0 || row >= model.Count()) {
        preview->ForgetGame();
        if (recordEdit) recordEdit->ChangeValue("0");
        return;
    }
    const int gameIndex = model.Row(row).gameIndex;
    if (gameIndex != preview->GameIndex() && database) {
        if (readCheck && !readCheck()) return;
        preview->LoadGame(*database, gameIndex);
    }
    if (recordEdit) recordEdit->ChangeValue(kes::ToWx(model.Text(row, COLUMN_ID)));
}

void CGameListCtrl::OnSelectionChanged(wxListEvent &event) {
    SyncPreview();
    event.Skip();
}

void CGameListCtrl::RefreshGame(int gameIndex) {
    const int row = model.FindByGameIndex(gameIndex);
    if (row >= 0) RefreshItem(row);
}
