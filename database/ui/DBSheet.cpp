#include "database/ui/DBSheet.h"

#include "controls/EnterEdit.h"
#include "database/DatabaseSearch.h"
#include "database/GameDatabase.h"
#include "database/ui/DBNoteDlg.h"
#include "database/ui/DBSearchPage.h"
#include "database/ui/DBStatisticPage.h"
#include "database/ui/DatabaseWindowHost.h"
#include "database/ui/FoundCountProgress.h"
#include "database/ui/GameListCtrl.h"
#include "database/ui/PageStepHook.h"
#include "database/ui/PreviewWnd.h"
#include "platform/wx/Job.h"
#include "platform/wx/OpenMenus.h"
#include "platform/wx/ProgramIcons.h"
#include "platform/wx/ScreenFit.h"
#include "platform/SystemCalls.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Counts the modal dialogs and message boxes that are open: the code that showed one waits in it.
class ModalDialogs : public wxModalDialogHook {
public:
    static int Open() {
        Hook();
        return static_cast<int>(open.size());
    }

protected:
    int Enter(wxDialog *dialog) override {
        open.push_back(dialog);
        // A hook asked after this one may answer the dialog without showing it: there is no Exit then, but the
        // dialog is destroyed.
        dialog->Bind(wxEVT_DESTROY, [dialog](wxWindowDestroyEvent &event) {
            event.Skip();
            if (event.GetEventObject() == dialog) Forget(dialog);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog *dialog) override { Forget(dialog); }

private:
    static void Hook() {
        static ModalDialogs hook;
        static const bool registered = (hook.Register(), true);
        (void)registered;
    }
    static void Forget(wxDialog *dialog) { open.erase(std::remove(open.begin(), open.end(), dialog), open.end()); }
    static inline std::vector<wxDialog *> open;
};

// The All Games rows of the last window, kept for the next one: its database is listed without a worker while its
// files are the ones these rows were made from.
struct KeptRows {
    std::string path;
    CGameDatabase::DiskStamp stamp;
    std::shared_ptr<const GameListRows> rows;
    uint32_t earliestDate = 0;
    uint32_t latestDate = 0;
    int players = 0;
};

KeptRows &Kept() {
    static KeptRows kept;
    return kept;
}

} // namespace

CEnterEdit *MakeRecordEdit(wxWindow *page) {
    auto *edit = new CEnterEdit(page, 1170, "0");
    edit->SetCommandId(ID_DB_JUMP_TO_RECORD);
    // Seven digits and the entry's padding: a database of a million games shows every record number whole.
    edit->SetMinSize(wxSize(edit->GetTextExtent("8888888").x + page->FromDIP(24), -1));
    edit->SetToolTip("Enter a record number and press Enter to jump to it");
    return edit;
}

wxSizer *MakeCountAndStatus(wxStaticText *countText, wxStaticText *statusText) {
    auto *texts = new wxWrapSizer(wxHORIZONTAL, wxEXTEND_LAST_ON_EACH_LINE);
    texts->Add(countText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    texts->Add(statusText, 1, wxALIGN_CENTER_VERTICAL);
    // A static text takes the size of its new label: the page then places it beside or under the count.
    statusText->Bind(wxEVT_SIZE, [statusText, laidOut = wxString()](wxSizeEvent &event) mutable {
        event.Skip();
        if (statusText->GetLabel() == laidOut) return;
        laidOut = statusText->GetLabel();
        statusText->CallAfter([statusText] { statusText->GetParent()->Layout(); });
    });
    return texts;
}

void JumpToTypedRecord(CGameListCtrl &list, wxTextCtrl &edit, wxStaticText &status, wxString &shownProblem,
                       const wxString &notReady) {
    if (notReady.empty() && list.JumpToRecord(edit.GetValue())) {
        if (!shownProblem.empty() && status.GetLabel() == shownProblem) status.SetLabel("");
        return;
    }
    // The text names no record: the line says why, and the edit shows the chosen record again.
    const wxString why = notReady.empty() ? list.RecordProblem(edit.GetValue()) : notReady;
    const int row = list.SelectedRow();
    edit.ChangeValue(row >= 0 ? kes::ToWx(list.Model().Text(row, COLUMN_ID)) : wxString("0"));
    edit.SelectAll();
    shownProblem = why;
    status.SetLabel(why);
    status.SetToolTip(why);
}

// ---------------------------------------------------------------------------------------------------------------
// All Games

std::shared_ptr<const GameListRows> CDBPropertyPage1::TakeKeptRows() {
    return std::exchange(Kept(), KeptRows()).rows;
}

CDBPropertyPage1::CDBPropertyPage1(CDBSheet *owner) : CDBPage(owner->Pages()), sheet(owner) {
    job = std::make_unique<kes::Job>(this);
    list = new CGameListCtrl(this, 1154);
    recordEdit = MakeRecordEdit(this);
    countText = new wxStaticText(this, 1168, "of");
    statusText = new wxStaticText(this, 1167, "");
    list->Setup(&sheet->Database(), sheet->Preview(), recordEdit);
    list->SetSortNotice([this](bool sorting) {
        if (sorting) {
            labelBeforeSort = statusText->GetLabel();
            statusText->SetLabel("Sorting...");
        } else if (statusText->GetLabel() == "Sorting...") {
            statusText->SetLabel(labelBeforeSort);
        }
    });

    auto *line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(new wxStaticText(this, wxID_ANY, "Record"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    line->Add(recordEdit, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    line->Add(MakeCountAndStatus(countText, statusText), 1, wxALIGN_CENTER_VERTICAL);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND | wxALL, 4);
    sizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    SetSizer(sizer);

    Bind(
        wxEVT_MENU, [this](wxCommandEvent &) { JumpToRecord(); }, ID_DB_JUMP_TO_RECORD);
    fillTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent &) {
        if (!fillWaiting) return;
        fillWaiting = false;
        StartFillNow();
    });
}

CDBPropertyPage1::~CDBPropertyPage1() {
    StopJobs();
}

void CDBPropertyPage1::StopJobs() {
    fillWaiting = false;
    fillTimer.Stop();
    if (job) job->Stop();
    list->StopSort();
}

bool CDBPropertyPage1::IsFilling() const {
    return fillWaiting || (job && job->IsRunning()) || sheet->IsReading();
}

wxString CDBPropertyPage1::CountText() const {
    return countText->GetLabel();
}

wxString CDBPropertyPage1::StatusText() const {
    return statusText->GetLabel();
}

void CDBPropertyPage1::ShowReading() {
    job->Stop();
    list->SetRows(GameListRows());
    countText->SetLabel("of");
    statusText->SetLabel("Reading the database...");
    Layout();
}

void CDBPropertyPage1::StartFill() {
    job->Stop();
    fillWaiting = false;
    const CGameDatabase &database = sheet->Database();
    const KeptRows &kept = Kept();
    if (kept.rows && kept.path == database.GetPath() && CDBSheet::IsDatabaseRead(database) &&
        kept.stamp == database.LoadedStamp()) {
        FillDone(kept.rows, kept.earliestDate, kept.latestDate, kept.players);
        return;
    }
    // Rows of other files are not held beside the new ones while they are made.
    ForgetKeptRows();
    if (CDBSheet::HasSmallIndexes(database)) {
        StartFillNow();
        return;
    }
    fillWaiting = true;
    statusText->SetLabel("Found: 0");
    fillTimer.StartOnce(1);
}

void CDBPropertyPage1::StartFillNow() {
    const CGameDatabase &database = sheet->Database();
    // The worker lists a copy of the games index and the names, which it makes into the rows' names itself: the
    // window's database may change while it runs, and at a million games the names take the window's thread long.
    auto snapshot = std::make_shared<GameListSnapshot>(GameListSnapshot::From(database));
    const std::string path = database.GetPath();
    const CGameDatabase::DiskStamp stamp = database.LoadedStamp();
    statusText->SetLabel("Found: 0");
    auto stepHook = sheet->Host().fillStepHook;
    job->Start([this, snapshot, stepHook, path, stamp](const kes::JobContext &context) {
        const FoundCountProgress progress(context, statusText);
        const GameListSource source = std::move(*snapshot).Source();
        auto fill =
            std::make_shared<GameListFill>(FillGameList(source, StepThenCancelled(context, stepHook), progress));
        progress.Flush();
        if (!fill->complete) return;
        const int players = fill->players;
        context.Post([this, fill, players, path, stamp] {
            auto rows = std::make_shared<const GameListRows>(std::move(fill->rows));
            Kept() = {path, stamp, rows, fill->earliestDate, fill->latestDate, players};
            FillDone(rows, fill->earliestDate, fill->latestDate, players);
        });
    });
}

void CDBPropertyPage1::ShowFill(GameListFill fill, int players, const CGameDatabase::DiskStamp &stamp) {
    job->Stop();
    auto rows = std::make_shared<const GameListRows>(std::move(fill.rows));
    Kept() = {sheet->Database().GetPath(), stamp, rows, fill.earliestDate, fill.latestDate, players};
    FillDone(rows, fill.earliestDate, fill.latestDate, players);
}

void CDBPropertyPage1::FillDone(std::shared_ptr<const GameListRows> rows, uint32_t earliestDate, uint32_t latestDate,
                                int players) {
    const int count = static_cast<int>(rows->size());
    list->SetRows(rows);
    for (size_t i = 0; i < sheet->Pages()->GetPageCount(); ++i)
        if (auto *page = dynamic_cast<CDBPage *>(sheet->Pages()->GetPage(i)); page && page != this)
            page->GamesListed(rows);
    countText->SetLabel(kes::ToWx(RecordCountText(count)));
    statusText->SetLabel(notice);
    if (notice.empty()) statusText->UnsetToolTip();
    notice.clear();
    sheet->SetSummary(kes::ToWx(SummaryText(count, players, earliestDate, latestDate)));
    Layout();
}

void CDBPropertyPage1::SetNotice(const wxString &text) {
    notice = text;
    statusText->SetLabel(text);
    // A long reason is cut in the line: the tip shows it whole.
    statusText->SetToolTip(text);
}

void CDBPropertyPage1::JumpToRecord() {
    JumpToTypedRecord(*list, *recordEdit, *statusText, shownProblem,
                      IsFilling() ? wxString("The list is not filled yet: try again when it is.") : wxString());
    Layout();
}

// ---------------------------------------------------------------------------------------------------------------
// The sheet

CDBSheet::CDBSheet(wxWindow *parent, IDatabaseWindowHost &windowHost) : wxPanel(parent), host(windowHost) {
    // A database read at once is read before the pages are made, as they offer its names.
    const bool atOnce = ReadsAtOnce(Database());
    bool keep = true;
    if (atOnce && !ReadAtOnce(Database())) keep = host.DatabaseUnreadable(Database().GetLastError());
    listedGeneration = Database().Generation();
    pages = new wxNotebook(this, wxID_ANY);
    auto *right = new wxPanel(this);
    preview = new CPreviewWnd(right, host.MakePreviewPosition());
    preview->SetBoardLook(host.PreviewLook());
    summary = new wxStaticText(right, 4100, "", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    summary->SetFont(font);
    // Room for the four lines of the summary.
    summary->SetMinSize(wxSize(-1, 4 * summary->GetCharHeight() + 6));
    auto makeButton = [&](int id, const char *label) {
        auto *button = new wxButton(right, id, label);
        button->SetFont(font);
        return button;
    };
    openButton = makeButton(ID_DB_OPEN, "Open");
    markButton = makeButton(ID_DB_MARK, "Mark as deleting");
    wxButton *noteButton = makeButton(ID_DB_NOTE, "Note");
    wxButton *helpButton = makeButton(ID_DB_HELP, "Help");
    wxButton *closeButton = makeButton(ID_DB_CLOSE, "Close");
    markButton->Show(host.CanMarkGames());

    auto *buttons = new wxGridSizer(2, 4, 4);
    buttons->Add(openButton, 0, wxEXPAND);
    buttons->Add(markButton, 0, wxEXPAND);
    buttons->Add(noteButton, 0, wxEXPAND);
    buttons->Add(helpButton, 0, wxEXPAND);
    buttons->AddSpacer(0);
    buttons->Add(closeButton, 0, wxEXPAND);
    auto *column = new wxBoxSizer(wxVERTICAL);
    column->Add(preview, 1, wxEXPAND | wxTOP, 4);
    column->Add(summary, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(buttons, 0, wxEXPAND | wxALL, 4);
    right->SetSizer(column);

    auto *sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(pages, 1, wxEXPAND | wxALL, 4);
    sizer->Add(right, 0, wxEXPAND);
    SetSizer(sizer);

    readJob = std::make_unique<kes::Job>(this);
    allGames = new CDBPropertyPage1(this);
    AddPage(allGames, "All Games");
    // The other pages are made once the window shows, a page a timer tick, so that the window's events and
    // drawing come between: made here, with the window realised at once, they held Browse up a tenth of a second
    // or more.
    pageTimer.SetOwner(this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent &) { MakeNextPage(); }, pageTimer.GetId());
    pageTimer.StartOnce(1);

    right->Bind(wxEVT_BUTTON, &CDBSheet::OnButton, this);
    pages->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CDBSheet::OnPageChanged, this);
    ModalDialogs::Open();
    diskTimer.SetOwner(this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent &) { FollowDisk(); }, diskTimer.GetId());
    diskTimer.Start(1000);
    Database().AddListener(*this);
    listening = true;
    SetMinSize(FromDIP(wxSize(760, 500)));
    if (!keep) {
        CallAfter([this] {
            if (wxWindow *frame = wxGetTopLevelParent(this)) frame->Close();
        });
    } else if (atOnce) {
        listedGeneration = Database().Generation();
        allGames->StartFill();
    } else {
        readAttempts = 0;
        ReadDatabase();
    }
}

CDBSheet::~CDBSheet() {
    StopListening();
    readJob->Stop();
}

void CDBSheet::StopListening() {
    if (listening) Database().RemoveListener(*this);
    listening = false;
}

void CDBSheet::OnDatabaseChange(DatabaseChange change) {
    switch (change) {
    case DatabaseChange::Path:
        StopJobs();
        if (wxWindow *frame = wxGetTopLevelParent(this)) frame->Close(true);
        break;
    case DatabaseChange::Games:
        // Read again meanwhile (another program changed it too), the window lists anew with nothing chosen.
        if (CheckDatabaseCurrent()) DatabaseChanged();
        break;
    case DatabaseChange::Marks:
        // Marks are changed by this window, which shows them as it changes them.
        break;
    }
}

bool CDBSheet::IsDatabaseRead(const CGameDatabase &database) {
    return database.games.IsLoaded() && database.players.IsLoaded() && database.events.IsLoaded() &&
           !database.ChangedOnDisk();
}

namespace {

// Indexes of about 100,000 games are read in a few tens of milliseconds.
std::uintmax_t readAtOnceLimit = 4 << 20;

} // namespace

void CDBSheet::SetReadAtOnceLimit(std::uintmax_t bytes) {
    readAtOnceLimit = bytes;
}

bool CDBSheet::ReadsAtOnce(const CGameDatabase &database) {
    // A database read before is listed from memory when the last window's rows are its own; without them a large
    // one is read again by the window's worker, as at first (the object lets go of its indexes meanwhile), rather than
    // copied for a worker beside what the object holds.
    if (IsDatabaseRead(database)) {
        const KeptRows &kept = Kept();
        if (kept.rows && kept.path == database.GetPath() && kept.stamp == database.LoadedStamp()) return true;
    }
    return HasSmallIndexes(database);
}

bool CDBSheet::HasSmallIndexes(const CGameDatabase &database) {
    std::uintmax_t bytes = 0;
    for (int n = 1; n <= 3; ++n) {
        std::error_code error;
        const std::uintmax_t size =
            std::filesystem::file_size(kes::PathFromUtf8(CGameDatabase::IndexPath(database.GetPath(), n)), error);
        if (!error) bytes += size;
    }
    return bytes <= readAtOnceLimit;
}

int CDBSheet::ReadAtOnce(CGameDatabase &database) {
    if (database.ChangedOnDisk()) return database.Reload();
    return database.Open();
}

void CDBSheet::WarnOfForeignIndexes() {
    // Index files that may not be the data file's own are listed as they are, but nothing is changed: the user is
    // told once the window shows. (A database read at once is the host's to warn of, before the window shows.)
    const std::string foreign = Database().ForeignIndexReason();
    if (!foreign.empty())
        CallAfter([this, foreign] { kes::ShowWhenMenusClosed(*this, [this, foreign] { host.ShowWarning(foreign); }); });
}

bool CDBSheet::IsReading() const {
    return readAfterChange || (readJob && readJob->IsRunning());
}

// What a window lets go of before its worker reads the database again: the last window's lists and what the
// database object read.
struct CDBSheet::LetGo {
    std::shared_ptr<const GameListRows> rows;
    SearchNames names;
    CGameDatabase::LetGo indexes;
};

// What the worker read: the database (its own object, of the window's path), and its All Games rows.
struct CDBSheet::ReadResult {
    CGameDatabase reader;
    bool opened = false;
    GameListFill fill;
    int players = 0;
};

void CDBSheet::ReadDatabase() {
    allGames->ShowReading();
    // Neither the lists of the files as they were before nor what the window's database read of them is held
    // beside the indexes and rows the worker makes. The worker frees them: at a million games that is a tenth of
    // a second.
    auto letGo = std::make_shared<LetGo>();
    letGo->rows = CDBPropertyPage1::TakeKeptRows();
    letGo->names = CDBPropertyPage2::TakeKeptNames();
    Database().Forget(letGo->indexes);
    const std::string path = Database().GetPath();
    readJob->Start(
        [this, path, letGo](const kes::JobContext &context) {
            *letGo = LetGo();
            auto result = std::make_shared<ReadResult>();
            result->reader.SetPath(path);
            result->opened = result->reader.Open() != 0;
            if (context.IsCancelled()) return;
            if (result->opened) {
                result->fill = FillGameList(result->reader.games.entries, GameListNames::From(result->reader),
                                            [&] { return context.IsCancelled(); });
                result->players = result->fill.players;
            }
            if (context.IsCancelled()) return;
            context.Post([this, result] { ReadDone(result); });
        },
        [this] {
            if (!readAgain) return;
            readAgain = false;
            ReadDatabase();
        });
}

void CDBSheet::ReadDone(std::shared_ptr<ReadResult> result) {
    CGameDatabase &database = Database();
    const bool afterChange = std::exchange(readAfterChange, false);
    if (result->opened) {
        const CGameDatabase::DiskStamp stamp = result->reader.LoadedStamp();
        if (database.TakeIndexesFrom(result->reader)) {
            listedGeneration = database.Generation();
            players.reset();
            playersAndAnyone.reset();
            for (size_t i = 0; i < pages->GetPageCount(); ++i)
                if (auto *page = dynamic_cast<CDBPage *>(pages->GetPage(i)); page && page != allGames)
                    page->DatabaseChanged();
            allGames->ShowFill(std::move(result->fill), result->players, stamp);
            WarnOfForeignIndexes();
            return;
        }
        // The files changed while they were read: they are read again.
        if (database.GetPath() == result->reader.GetPath() && ++readAttempts < 3) {
            readAgain = true;
            readAfterChange = afterChange;
            return;
        }
    }
    // The database object reads the files itself, and says why it cannot (also while a menu is held open).
    if (database.Reload()) {
        ListPagesAnew();
        return;
    }
    kes::ShowWhenMenusClosed(*this, [this, afterChange, why = database.GetLastError()] {
        if (host.DatabaseUnreadable(why)) {
            ListPagesAnew();
            if (afterChange)
                allGames->SetNotice("Another program changed the database; it cannot be read now: " + kes::ToWx(why));
        } else if (wxWindow *frame = wxGetTopLevelParent(this)) {
            frame->Close();
        }
    });
}

void CDBSheet::ForgetKeptLists() {
    CDBPropertyPage1::ForgetKeptRows();
    CDBPropertyPage2::ForgetKeptNames();
}

void CDBSheet::MakeNextPage() {
    if (pages->GetPageCount() == 1) {
        AddPage(new CDBPropertyPage2(this), "Search");
        pageTimer.StartOnce(1);
    } else if (pages->GetPageCount() == 2) {
        AddPage(new CDBStatisticPage(this), "Statistic");
    } else {
        return;
    }
    // The window's least size takes in the new page's; the window grows only when it is smaller than that.
    wxWindow *frame = wxGetTopLevelParent(this);
    if (!frame || !frame->GetSizer()) return;
    pages->InvalidateBestSize();
    InvalidateBestSize();
    const wxSize least = frame->ClientToWindowSize(frame->GetSizer()->GetMinSize());
    frame->SetMinSize(least);
    wxSize size = frame->GetSize();
    if (size.x < least.x || size.y < least.y) {
        size.IncTo(least);
        frame->SetSize(size);
    }
}

void CDBSheet::MakeEveryPage() {
    pageTimer.Stop();
    while (pages->GetPageCount() < 3)
        MakeNextPage();
}

CGameDatabase &CDBSheet::Database() const {
    return host.Database();
}

void CDBSheet::AddPage(CDBPage *page, const wxString &title) {
    // A page made once the window shows is laid out at the size of the pages before it at once, so that the
    // toolkit never places its controls in less room than they need.
    if (pages->GetPageCount() > 0) {
        page->SetSize(pages->GetPage(0)->GetSize());
        page->Layout();
    }
    pages->AddPage(page, title);
    if (CGameListCtrl *list = page->GameList()) list->SetReadCheck([this] { return CheckDatabaseCurrent(); });
    // A page made after All Games listed its rows is told of them, as the pages made before were.
    if (page != allGames && allGames && !allGames->IsFilling())
        page->GamesListed(allGames->GameList()->Model().SharedRows());
}

void CDBSheet::SetSummary(const wxString &text) {
    summary->SetLabel(text);
}

wxString CDBSheet::Summary() const {
    return summary->GetLabel();
}

void CDBSheet::EnableGameButtons(bool enable) {
    openButton->Enable(enable);
    markButton->Enable(enable);
}

CDBPage *CDBSheet::ActivePage() const {
    return dynamic_cast<CDBPage *>(pages->GetCurrentPage());
}

std::shared_ptr<const CNameChoices> CDBSheet::PlayerChoices(bool withAnyone) {
    // The names the Search page's worker made, while they are the database's; made here only before that.
    if (const SearchNames kept = CDBPropertyPage2::KeptNames(Database()); kept.IsMade())
        return withAnyone ? kept.playersAndAnyone : kept.players;
    if (!playersAndAnyone) {
        std::vector<std::string> names = SearchPlayerChoices(Database());
        playersAndAnyone = std::make_shared<CNameChoices>(names);
        names.erase(std::find(names.begin(), names.end(), "*"));
        players = std::make_shared<CNameChoices>(std::move(names));
    }
    return withAnyone ? playersAndAnyone : players;
}

bool CDBSheet::HasPlayerChoices() const {
    return playersAndAnyone || CDBPropertyPage2::KeptNames(Database()).IsMade();
}

void CDBSheet::OnPageChanged(wxCommandEvent &event) {
    // The preview, and so Open and Mark, follow the chosen row of the page in front.
    CDBPage *page = ActivePage();
    CGameListCtrl *list = page ? page->GameList() : nullptr;
    if (list) list->SyncPreview();
    EnableGameButtons(list != nullptr);
    event.Skip();
}

void CDBSheet::OpenSelectedGame() {
    CDBPage *page = ActivePage();
    if (!page || !page->GameList()) return;
    const int gameIndex = preview->GameIndex();
    if (gameIndex < 0 || !CheckDatabaseCurrent()) return;
    host.OpenGame(gameIndex);
}

void CDBSheet::ToggleMark() {
    if (!host.CanMarkGames()) return;
    CDBPage *page = ActivePage();
    CGameListCtrl *list = page ? page->GameList() : nullptr;
    if (!list || list->SelectedRow() < 0) return;
    const int gameIndex = preview->GameIndex();
    if (gameIndex < 0 || !CheckDatabaseCurrent()) return;
    if (ToggleDeletionMark(Database(), gameIndex) < 0) {
        // Another program may have changed the database in the meantime: then nothing was marked.
        const std::string why = Database().GetLastError();
        if (!CheckDatabaseCurrent()) return;
        host.ShowError("Could not change the mark of the game: the games index could not be written." +
                       (why.empty() ? std::string() : "\n" + why));
    } else {
        Database().Announce(DatabaseChange::Marks);
    }
    // Every list shows the mark as the index now holds it.
    for (size_t i = 0; i < pages->GetPageCount(); ++i)
        if (auto *other = dynamic_cast<CDBPage *>(pages->GetPage(i)); other && other->GameList())
            other->GameList()->RefreshGame(gameIndex);
}

void CDBSheet::ShowNote() {
    if (!CheckDatabaseCurrent()) return;
    CDBNoteDlg dialog(this, Database().ReadNote());
    kes::ShowModalOnScreen(dialog);
}

void CDBSheet::RunCommand(int id) {
    switch (id) {
    case ID_DB_OPEN:
        OpenSelectedGame();
        break;
    case ID_DB_MARK:
        ToggleMark();
        break;
    case ID_DB_NOTE:
        ShowNote();
        break;
    case ID_DB_HELP:
        host.ShowHelp();
        break;
    case ID_DB_CLOSE:
        StopJobs();
        if (wxWindow *frame = wxGetTopLevelParent(this)) frame->Close();
        break;
    default:
        break;
    }
}

void CDBSheet::OnButton(wxCommandEvent &event) {
    RunCommand(event.GetId());
}

void CDBSheet::StopJobs() {
    readJob->Stop();
    readAfterChange = false;
    for (size_t i = 0; i < pages->GetPageCount(); ++i)
        if (auto *page = dynamic_cast<CDBPage *>(pages->GetPage(i))) page->StopJobs();
}

void CDBSheet::ListPagesAnew() {
    listedGeneration = Database().Generation();
    players.reset();
    playersAndAnyone.reset();
    for (size_t i = 0; i < pages->GetPageCount(); ++i)
        if (auto *page = dynamic_cast<CDBPage *>(pages->GetPage(i))) page->DatabaseChanged();
}

bool CDBSheet::CheckDatabaseCurrent() {
    // Nothing is listed or changed before the database has been read.
    if (IsReading()) return false;
    CGameDatabase &database = Database();
    std::string unreadable;
    bool readByWorker = false;
    if (database.ChangedOnDisk()) {
        StopJobs();
        // A large database is read again by the worker, as at first: the window answers meanwhile.
        if (!HasSmallIndexes(database))
            readByWorker = true;
        else if (!database.Reload())
            unreadable = database.GetLastError();
    }
    if (!readByWorker && database.Generation() == listedGeneration) return true;
    // The rows' game indexes may name other games now: nothing stays chosen.
    StopJobs();
    readAfterChange = readByWorker;
    for (size_t i = 0; i < pages->GetPageCount(); ++i)
        if (auto *page = dynamic_cast<CDBPage *>(pages->GetPage(i)); page && page->GameList())
            page->GameList()->SelectRow(-1);
    // The game previewed may be gone: the board shows none until one is chosen.
    preview->ShowNoGame("The database was read again: choose a game.");
    if (readByWorker) {
        // The lists are emptied once the event that asked (a row chosen, say) has been handled, not under it.
        CallAfter([this] {
            if (!readAfterChange) return; // the window closed meanwhile
            for (size_t i = 0; i < pages->GetPageCount(); ++i)
                if (auto *page = dynamic_cast<CDBPage *>(pages->GetPage(i)); page && page != allGames)
                    page->DatabaseChanged();
            allGames->SetNotice("Another program changed the database: list read again.");
            readAttempts = 0;
            ReadDatabase();
        });
        return false;
    }
    ListPagesAnew();
    const wxString notice =
        unreadable.empty() ? wxString("Another program changed the database: list read again.")
                           : "Another program changed the database; it cannot be read now: " + kes::ToWx(unreadable);
    allGames->SetNotice(notice);
    return false;
}

void CDBSheet::FollowDisk() {
    if (IsReading() || ModalDialogs::Open() > 0 || !IsShownOnScreen() || !Database().ChangedOnDisk()) return;
    CheckDatabaseCurrent();
}

void CDBSheet::DatabaseChanged() {
    ListPagesAnew();
    // The previewed game may have been replaced: read it again.
    const int gameIndex = preview->GameIndex();
    if (gameIndex >= 0) preview->LoadGame(Database(), gameIndex);
}

// ---------------------------------------------------------------------------------------------------------------
// The frame

CPropertyFrame::CPropertyFrame(wxWindow *parent, IDatabaseWindowHost &windowHost)
    : wxFrame(parent, wxID_ANY, wxString::Format("Game database - [%s]", kes::ToWx(windowHost.Database().GetPath())),
              wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxTAB_TRAVERSAL),
      host(windowHost) {
    SetName("CPropertyFrame");
    if (const wxIconBundle icons = kes::ProgramIcons(); !icons.IsEmpty()) SetIcons(icons);
    sheet = new CDBSheet(this, host);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(sheet, 1, wxEXPAND);
    SetSizerAndFit(sizer);
    // The list shows all its columns at first, on a screen wide enough; the window never starts larger than the
    // screen's work area, so its buttons stay within reach.
    SetSize(kes::SizeWithinArea(FromDIP(wxSize(1180, 640)), kes::ScreenAreaOf(parent ? parent : this), GetMinSize()));
    Bind(wxEVT_CLOSE_WINDOW, &CPropertyFrame::OnClose, this);
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent &event) {
        if (event.GetActive() && !closing)
            CallAfter([this] {
                if (!closing) sheet->FollowDisk();
            });
        event.Skip();
    });
}

void CPropertyFrame::OnClose(wxCloseEvent &) {
    if (closing) return;
    closing = true;
    // The workers stop and are waited for before any control goes, so none writes into a closed window.
    sheet->StopJobs();
    sheet->StopListening();
    Hide();
    Destroy();
    host.DatabaseWindowClosed();
}
