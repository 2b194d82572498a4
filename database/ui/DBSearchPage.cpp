#include "database/ui/DBSearchPage.h"

#include "controls/EnterEdit.h"
#include "database/GameDatabase.h"
#include "database/ui/DateField.h"
#include "database/ui/DatabaseWindowHost.h"
#include "database/ui/FoundCountProgress.h"
#include "database/ui/GameListCtrl.h"
#include "database/ui/NameListBox.h"
#include "database/ui/PageStepHook.h"
#include "database/ui/PlayerNameBox.h"
#include "platform/wx/Job.h"
#include "platform/wx/MessageBox.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>

namespace {

// The names the last window made, for the next one: a database is sorted again only when its files changed.
struct KeptSearchNames {
    std::string path;
    CGameDatabase::DiskStamp stamp;
    SearchNames names;
};

KeptSearchNames &KeptSearchNamesOfLastWindow() {
    static KeptSearchNames kept;
    return kept;
}

} // namespace

SearchNames CDBPropertyPage2::KeptNames(const CGameDatabase &database) {
    const KeptSearchNames &kept = KeptSearchNamesOfLastWindow();
    if (!kept.names.IsMade() || kept.path != database.GetPath() || !CDBSheet::IsDatabaseRead(database) ||
        kept.stamp != database.LoadedStamp())
        return {};
    return kept.names;
}

SearchNames CDBPropertyPage2::TakeKeptNames() {
    return std::exchange(KeptSearchNamesOfLastWindow(), KeptSearchNames()).names;
}

CDBPropertyPage2::CDBPropertyPage2(CDBSheet *owner) : CDBPage(owner->Pages()), sheet(owner) {
    job = std::make_unique<kes::Job>(this);
    namesJob = std::make_unique<kes::Job>(this);
    list = new CGameListCtrl(this, 1154, true);
    recordEdit = MakeRecordEdit(this);
    countText = new wxStaticText(this, 1168, "of");
    statusText = new wxStaticText(this, 1167, "");
    list->Setup(&sheet->Database(), sheet->Preview(), recordEdit);

    player = new CPlayerNameBox(this, ID_SEARCH_PLAYER, wxSize(FromDIP(150), -1));
    player->SetSource([this] { return sheet->PlayerChoices(true); });
    red = new wxCheckBox(this, ID_SEARCH_RED, "Red");
    blue = new wxCheckBox(this, ID_SEARCH_BLUE, "Blue");
    // Five lines high from the start: a shorter list has no room for its scroll bars when the window is first laid
    // out, and the toolkit complains of it.
    event = new CNameListBox(this, ID_SEARCH_EVENT,
                             wxSize(FromDIP(170), std::max(FromDIP(90), 5 * GetCharHeight() + FromDIP(8))));
    win = new wxCheckBox(this, ID_SEARCH_WIN, "Win");
    draw = new wxCheckBox(this, ID_SEARCH_DRAW, "Draw");
    lost = new wxCheckBox(this, ID_SEARCH_LOST, "Lost");
    dateFrom = new CDateField(this, ID_SEARCH_DATE_FROM);
    dateTo = new CDateField(this, ID_SEARCH_DATE_TO);
    lengthFrom = new wxTextCtrl(this, ID_SEARCH_LENGTH_FROM, "", wxDefaultPosition, wxSize(FromDIP(44), -1));
    lengthTo = new wxTextCtrl(this, ID_SEARCH_LENGTH_TO, "", wxDefaultPosition, wxSize(FromDIP(44), -1));
    byCriteria = new wxRadioButton(this, ID_SEARCH_BY_CRITERIA, "Search", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    byMatch = new wxRadioButton(this, ID_SEARCH_BY_MATCH, "Match current game, match length from (at least 4):");
    matchLength = new wxSpinCtrl(this, ID_SEARCH_MATCH_LENGTH, "4", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                 4, 1000, 4);
    allButton = new wxButton(this, ID_SEARCH_ALL, "Search from all games");
    resultButton = new wxButton(this, ID_SEARCH_RESULT, "Search from result");
    for (wxCheckBox *box : {red, blue, win, draw, lost})
        box->SetValue(true);
    byCriteria->SetValue(true);

    const auto label = [this](const char *text) { return new wxStaticText(this, wxID_ANY, text); };
    const int gap = FromDIP(4);
    auto *line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(label("Record"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    line->Add(recordEdit, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    line->Add(MakeCountAndStatus(countText, statusText), 1, wxALIGN_CENTER_VERTICAL);
    // The buttons sit under the list's right end: beside the match length they would not fit the page.
    line->Add(allButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, gap);
    line->Add(resultButton, 0, wxALIGN_CENTER_VERTICAL);

    auto *who = new wxFlexGridSizer(2, gap, gap);
    who->Add(label("Player"), 0, wxALIGN_CENTER_VERTICAL);
    who->Add(player, 0, wxEXPAND);
    who->AddSpacer(0);
    auto *sides = new wxBoxSizer(wxHORIZONTAL);
    sides->Add(red, 0, wxRIGHT, 8);
    sides->Add(blue);
    who->Add(sides);
    who->Add(label("Result"), 0, wxALIGN_CENTER_VERTICAL);
    auto *results = new wxBoxSizer(wxHORIZONTAL);
    results->Add(win, 0, wxRIGHT, 8);
    results->Add(draw, 0, wxRIGHT, 8);
    results->Add(lost);
    who->Add(results);

    // The dates one above the other and the lengths on one line, as high as the player's column: the event list
    // keeps its width on a small screen.
    auto *when = new wxFlexGridSizer(2, gap, gap);
    when->Add(label("From"), 0, wxALIGN_CENTER_VERTICAL);
    when->Add(dateFrom);
    when->Add(label("To"), 0, wxALIGN_CENTER_VERTICAL);
    when->Add(dateTo);
    when->Add(label("Length from"), 0, wxALIGN_CENTER_VERTICAL);
    auto *lengths = new wxBoxSizer(wxHORIZONTAL);
    lengths->Add(lengthFrom, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    lengths->Add(label("To"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    lengths->Add(lengthTo, 0, wxALIGN_CENTER_VERTICAL);
    when->Add(lengths);

    auto *events = new wxBoxSizer(wxVERTICAL);
    events->Add(label("Event"));
    events->Add(event, 1, wxEXPAND | wxTOP, 2);

    auto *criteria = new wxBoxSizer(wxHORIZONTAL);
    criteria->Add(who, 0, wxRIGHT, 12);
    criteria->Add(events, 1, wxEXPAND | wxRIGHT, 12);
    criteria->Add(when, 0);

    auto *mode = new wxBoxSizer(wxHORIZONTAL);
    mode->Add(byCriteria, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    mode->Add(byMatch, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    mode->Add(matchLength, 0, wxALIGN_CENTER_VERTICAL);

    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND | wxALL, 4);
    sizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    sizer->Add(criteria, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    sizer->Add(mode, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    SetSizer(sizer);

    FillChoices();
    Bind(
        wxEVT_MENU, [this](wxCommandEvent &) { JumpToRecord(); }, ID_DB_JUMP_TO_RECORD);
    allButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Search(false); });
    // A date being mended takes its hint out of the status line.
    for (CDateField *field : {dateFrom, dateTo})
        field->Bind(wxEVT_TEXT, [this](wxCommandEvent &event) {
            if (statusText->GetLabel() == CDateField::Hint()) statusText->SetLabel("");
            event.Skip();
        });
    resultButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Search(true); });
    listedTimer.SetOwner(this);
    Bind(
        wxEVT_TIMER,
        [this](wxTimerEvent &) {
            if (waitingForList && sheet->AllGamesPage()->IsFilling()) return;
            listedTimer.Stop();
            if (!waitingForList) return;
            waitingForList = false;
            RestoreButtons();
            statusText->SetLabel("");
            Search(waitingFromResult);
        },
        listedTimer.GetId());
}

CDBPropertyPage2::~CDBPropertyPage2() {
    StopJobs();
}

void CDBPropertyPage2::StopJobs() {
    waitingForList = false;
    listedTimer.Stop();
    if (job) job->Stop();
    if (namesJob) namesJob->Stop();
    list->StopSort();
}

void CDBPropertyPage2::DatabaseChanged() {
    // The rows of the result may name entries that have moved: the result starts again.
    job->Stop();
    // A search waiting for the list goes on waiting, and says so.
    if (!waitingForList) {
        RestoreButtons();
        statusText->SetLabel("");
    }
    list->SetRows(GameListRows());
    countText->SetLabel("of");
    FillChoices();
}

void CDBPropertyPage2::FillChoices() {
    // The names come from the last window while the files are unchanged, or are sorted by a worker from the names
    // of the All Games rows once they are listed; the lists are empty meanwhile. The defaults are chosen by their
    // text, wherever the sort puts them.
    namesJob->Stop();
    player->Forget();
    player->SetValue("*");
    namesWanted = false;
    if (const SearchNames kept = KeptNames(sheet->Database()); kept.IsMade()) {
        ShowNames(kept);
        return;
    }
    // Names of other files are not held beside the new ones.
    ForgetKeptNames();
    event->SetNames(nullptr);
    namesWanted = true;
    // Rows listed before (as the All Games page lists anew first) are the database's when that list is not filling.
    if (listedNames && !sheet->AllGamesPage()->IsFilling()) MakeNames();
}

void CDBPropertyPage2::GamesListed(const std::shared_ptr<const GameListRows> &rows) {
    listedNames = rows ? rows->names : nullptr;
    if (namesWanted && listedNames) MakeNames();
}

void CDBPropertyPage2::MakeNames() {
    namesWanted = false;
    namesJob->Stop();
    const CGameDatabase &database = sheet->Database();
    KeptSearchNames made{database.GetPath(), database.LoadedStamp(), {}};
    const bool keep = CDBSheet::IsDatabaseRead(database);
    std::shared_ptr<const GameListNames> names = listedNames;
    namesJob->Start([this, names, made, keep](const kes::JobContext &context) mutable {
        made.names = MakeSearchNames(SearchNameSource::From(names), [&context] { return context.IsCancelled(); });
        if (!made.names.IsMade()) return;
        context.Post([this, made, keep] {
            if (keep) KeptSearchNamesOfLastWindow() = made;
            ShowNames(made.names);
        });
    });
}

void CDBPropertyPage2::ShowNames(const SearchNames &names) {
    event->SetNames(names.events);
    event->SetStringSelection("*");
    player->SetChoices(names.playersAndAnyone);
}

bool CDBPropertyPage2::IsListingNames() const {
    return namesWanted || (namesJob && namesJob->IsRunning());
}

wxCheckBox *CDBPropertyPage2::Check(int id) const {
    switch (id) {
    case ID_SEARCH_RED:
        return red;
    case ID_SEARCH_BLUE:
        return blue;
    case ID_SEARCH_WIN:
        return win;
    case ID_SEARCH_DRAW:
        return draw;
    case ID_SEARCH_LOST:
        return lost;
    default:
        return nullptr;
    }
}

wxString CDBPropertyPage2::CountText() const {
    return countText->GetLabel();
}

wxString CDBPropertyPage2::StatusText() const {
    return statusText->GetLabel();
}

bool CDBPropertyPage2::IsSearching() const {
    return waitingForList || (job && job->IsRunning());
}

SearchCriteria CDBPropertyPage2::ReadCriteria() const {
    SearchCriteria criteria;
    criteria.player = kes::FromWx(player->GetValue());
    criteria.sides =
        (red->GetValue() ? SearchCriteria::SIDE_RED : 0) | (blue->GetValue() ? SearchCriteria::SIDE_BLACK : 0);
    criteria.results = (win->GetValue() ? SearchCriteria::RESULT_WIN : 0) |
                       (draw->GetValue() ? SearchCriteria::RESULT_DRAW : 0) |
                       (lost->GetValue() ? SearchCriteria::RESULT_LOST : 0);
    // The name's own bytes (the list shows them converted); before the names are listed, the default: any event.
    const int chosen = event->GetSelection();
    if (event->GetCount() > 0)
        criteria.event = chosen == wxNOT_FOUND ? std::string() : std::string(event->Names().At(std::size_t(chosen)));
    if (criteria.event == "(NoEvent)") criteria.event.clear();
    criteria.lengthFrom = SearchCriteria::LengthBound(kes::FromWx(lengthFrom->GetValue()));
    criteria.lengthTo = SearchCriteria::LengthBound(kes::FromWx(lengthTo->GetValue()));
    criteria.dateFrom = dateFrom->Date().value_or(std::string());
    criteria.dateTo = dateTo->Date().value_or(std::string());
    return criteria;
}

void CDBPropertyPage2::RestoreButtons() {
    allButton->SetLabel("Search from all games");
    resultButton->SetLabel("Search from result");
    allButton->Enable();
    resultButton->Enable();
    Layout();
}

void CDBPropertyPage2::Search(bool fromResult) {
    if (waitingForList) {
        waitingForList = false;
        listedTimer.Stop();
        RestoreButtons();
        statusText->SetLabel("Stopped.");
        return;
    }
    if (IsSearching()) {
        job->Cancel();
        return;
    }
    // A date that cannot be read is no bound to guess at: the search waits until it is mended or emptied.
    for (CDateField *field : {dateFrom, dateTo})
        if (!field->Check()) {
            statusText->SetLabel(CDateField::Hint());
            field->SetFocus();
            Layout();
            return;
        }
    // A search counts over the All Games rows (its result names them): before they are all listed it waits for them.
    if (sheet->AllGamesPage()->IsFilling()) {
        waitingForList = true;
        waitingFromResult = fromResult;
        (fromResult ? resultButton : allButton)->SetLabel("Stop searching");
        (fromResult ? allButton : resultButton)->Disable();
        statusText->SetLabel(sheet->IsReading() ? "The database is being read: the search starts when it is."
                                                : "The games are being listed: the search starts when they are.");
        listedTimer.Start(50);
        Layout();
        return;
    }
    if (!sheet->CheckDatabaseCurrent()) return;
    wxButton *pressed = fromResult ? resultButton : allButton;
    pressed->SetLabel("Stop searching");
    (fromResult ? allButton : resultButton)->Disable();
    if (!fromResult) {
        list->SetRows(GameListRows());
        list->ClearSort();
    }
    const SearchCriteria criteria = ReadCriteria();
    std::shared_ptr<OpeningMatch> match;
    if (byMatch->GetValue()) {
        std::optional<MatchKeys> keys = PrepareMatchKeys(sheet->Host().CurrentBoardGame());
        if (!keys) {
            KesMessageBox("Could not continue:\nThe current board started from setup board or its length is smaller "
                          "than 2 moves!",
                          "Search", wxOK | wxICON_EXCLAMATION, this);
            RestoreButtons();
            return;
        }
        match = std::make_shared<OpeningMatch>(OpeningMatch{std::move(*keys), std::max(4, matchLength->GetValue())});
        list->NarrowOpeningColumn(FromDIP(50));
    }
    Layout();
    statusText->SetLabel("Searching...");
    fromResultRunning = fromResult;
    // The worker copies the rows it is handed (the window's own stay shared, not copied on its thread) and, for
    // the opening match, reads the games through a reader of the database as the window lists it.
    const CGameListModel &searched = fromResult ? list->Model() : sheet->AllGamesPage()->GameList()->Model();
    std::shared_ptr<const GameListRows> rows = searched.SharedRows();
    searchedSortColumn = searched.SortColumn();
    searchedSortAscending = searched.SortAscending();
    std::shared_ptr<CDatabaseReader> reader;
    if (match) reader = sheet->Database().MakeReader();
    auto stepHook = searchStepHook;
    job->Start([this, rows, criteria, match, reader, fromResult, stepHook](const kes::JobContext &context) {
        // The rows name games of the database as it was listed.
        if (reader && !reader->OpenIfListed()) {
            context.Post([this] {
                if (sheet->CheckDatabaseCurrent()) DatabaseChanged();
            });
            return;
        }
        const FoundCountProgress progress(context, statusText);
        auto result = std::make_shared<SearchResult>(RunSearch(*rows, fromResult, criteria, match.get(), reader.get(),
                                                               StepThenCancelled(context, stepHook), progress));
        progress.Flush();
        context.Post([this, result] { SearchDone(result); });
    });
}

void CDBPropertyPage2::SearchDone(std::shared_ptr<SearchResult> result) {
    list->SetRows(std::move(result->rows));
    // A result of all games keeps their list's order, unless the user sorted this list meanwhile: its header
    // shows that sort.
    if (!fromResultRunning && list->SortColumn() < 0 && searchedSortColumn >= 0)
        list->SetSortedBy(searchedSortColumn, searchedSortAscending);
    countText->SetLabel(wxString::Format("Total: %d", list->Model().Count()));
    statusText->SetLabel("");
    RestoreButtons();
    if (IsShownOnScreen()) list->SyncPreview();
}

void CDBPropertyPage2::JumpToRecord() {
    JumpToTypedRecord(*list, *recordEdit, *statusText, shownProblem,
                      IsSearching() ? wxString("The search is not done yet: try again when it is.") : wxString());
    Layout();
}
