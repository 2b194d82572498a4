#include "database/ui/DBToolDlg.h"

#include "controls/TextStatic.h"
#include "database/DatabaseTools.h"
#include "database/GameDatabase.h"
#include "database/ui/DBSheet.h"
#include "platform/StatusThrottle.h"
#include "platform/SystemMemory.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

constexpr int STATUS_WIDTH = 460;

} // namespace

CDBToolDlg::CDBToolDlg(wxWindow *parent, const wxString &title, CGameDatabase &toolDatabase)
    : wxDialog(parent, wxID_ANY, title), database(toolDatabase) {
    Bind(wxEVT_BUTTON, &CDBToolDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CDBToolDlg::OnCloseWindow, this);
    FollowDisk();
}

void CDBToolDlg::FollowDisk() {
    // The program's object may not have read the files, or read them before another program changed them.
    if (CDBSheet::IsDatabaseRead(database)) return;
    if (CDBSheet::HasSmallIndexes(database)) {
        if (database.ChangedOnDisk()) database.Reload();
        return;
    }
    // A large database takes seconds to read: the worker reads it while the dialog answers.
    reading = true;
    job.Start([read = &database](const kes::JobContext &) { CDBSheet::ReadAtOnce(*read); },
              [this] {
                  reading = false;
                  SetStatus("");
                  if (actionButton) actionButton->Enable();
                  ShowDatabase();
                  ShowDatabaseLine();
                  if (closeWhenRead) EndDialog(wxID_CANCEL);
              });
}

void CDBToolDlg::ShowDatabaseLine() {
    if (!databaseLine) return;
    databaseLine->SetLabel(kes::ToWx(DatabaseStatusText(database)));
    // A longer line (the read's figures in place of "being read", a count of more digits) widens the dialog.
    if (wxSizer *sizer = GetSizer()) {
        const wxSize least = ClientToWindowSize(sizer->GetMinSize());
        SetMinSize(least);
        wxSize size = GetSize();
        if (size.x < least.x || size.y < least.y) {
            size.IncTo(least);
            SetSize(size);
        }
        Layout();
    }
}

wxStaticText *CDBToolDlg::BoldCaption(const wxString &text, wxWindowID id) {
    auto *caption = new wxStaticText(this, id, text);
    wxFont font = caption->GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    caption->SetFont(font);
    return caption;
}

void CDBToolDlg::AddCurrentDatabase(wxSizer *controls) {
    controls->Add(BoldCaption("Current database", 1180), 0, wxBOTTOM, 4);
    databaseLine = new wxStaticText(
        this, 1177, reading ? kes::ToWx(database.GetPath() + "; being read") : kes::ToWx(DatabaseStatusText(database)));
    controls->Add(databaseLine, 0, wxBOTTOM | wxLEFT, 8);
}

void CDBToolDlg::FinishLayout(wxSizer *controls, wxWindowID actionId, const wxString &actionLabel) {
    status = new wxStaticText(this, 1182, "", wxDefaultPosition, wxSize(STATUS_WIDTH, -1), wxST_NO_AUTORESIZE);
    // Room for the longest status text (four lines).
    status->SetMinSize(wxSize(STATUS_WIDTH, 4 * status->GetCharHeight() + 4));
    auto *action = new wxButton(this, actionId, actionLabel);
    action->SetDefault();
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(action, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(controls, 0, wxEXPAND | wxALL, 12);
    top->Add(status, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    top->Add(buttons, 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(top);
    CentreOnParent();
    // Nothing starts before the database is read.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent &event) {
            if (!reading) OnAction(event);
        },
        actionId);
    actionButton = action;
    if (reading) {
        action->Disable();
        SetStatus("Reading the database...");
    }
}

wxString CDBToolDlg::GetStatusText() const {
    return status ? status->GetLabel() : wxString();
}

wxString WrapTabFields(wxDC &dc, const wxString &text, int width) {
    wxArrayString lines;
    for (const wxString &paragraph : wxSplit(text, '\n', '\0')) {
        wxString line;
        bool first = true;
        for (const wxString &field : wxSplit(paragraph, '\t', '\0')) {
            // A field goes to the next line whole when it does not fit behind the tab.
            const wxString joined = first ? field : line + "\t" + field;
            if (first || dc.GetTextExtent(joined).x <= width) {
                line = joined;
            } else {
                lines.Add(line);
                line = field;
            }
            first = false;
        }
        lines.Add(line);
    }
    wxString wrapped;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) wrapped += "\n";
        // A field wider than a line alone (a long path) is broken at its blanks or where it reaches the edge.
        wrapped +=
            dc.GetTextExtent(lines[i]).x <= width ? lines[i] : wxJoin(WrapTextLines(dc, lines[i], width), '\n', '\0');
    }
    return wrapped;
}

void CDBToolDlg::SetStatus(const wxString &text) {
    if (!status) return;
    // The texts' fields are separated by tabs: a line breaks between fields, never inside one. Some error
    // texts end with a line feed; the label keeps it.
    wxClientDC dc(status);
    dc.SetFont(status->GetFont());
    status->SetLabel(WrapTabFields(dc, text, std::max(STATUS_WIDTH, status->GetSize().x)));
    // A text longer than the room made for it makes the dialog taller, so that no line is cut.
    const int height = dc.GetMultiLineTextExtent(status->GetLabel()).y + 4;
    if (height > status->GetMinSize().y) {
        status->SetMinSize(wxSize(STATUS_WIDTH, height));
        Fit();
    }
}

void CDBToolDlg::StartWork(Work work, bool changesDatabase) {
    *stop = 0;
    runChangesDatabase = changesDatabase;
    EnableInputs(false);
    if (changesDatabase) CDBSheet::ForgetKeptLists();
    auto reread = std::make_shared<bool>(false);
    job.Start(
        [this, work = std::move(work), stopFlag = stop, worked = &database, reread](const kes::JobContext &ctx) {
            // The tool works on the files as they are now: another program may have changed them since the dialog
            // read them (read here, not on the window's thread: seconds at a million games).
            if (worked->ChangedOnDisk()) {
                worked->Reload();
                *reread = true;
            }
            // A worker reports every game: the window shows the latest text about ten times a second, and
            // the final one always.
            const auto throttle =
                kes::StatusThrottle::Make([&ctx](kes::JobCall call) { ctx.Post(std::move(call)); },
                                          [this](const std::string &text) { SetStatus(kes::ToWx(text)); });
            work(
                *worked, [&throttle](const std::string &text) { throttle->Offer(text); }, *stopFlag);
            throttle->Flush();
        },
        [this, changesDatabase, reread] {
            // What the worker held (an import's or merge's buffers and names) goes back to the system.
            kes::ReturnFreedMemory();
            if (*reread || changesDatabase) ShowDatabaseLine();
            if (changesDatabase) database.Announce(DatabaseChange::Games);
            EnableInputs(true);
        });
}

void CDBToolDlg::StopWork() {
    if (!job.IsRunning()) return;
    *stop = 1;
    job.Cancel();
}

void CDBToolDlg::OnCancel(wxCommandEvent &event) {
    if (reading) {
        // The read cannot stop halfway: the dialog closes once it has ended.
        closeWhenRead = true;
        return;
    }
    if (job.IsRunning()) {
        StopWork();
        return;
    }
    event.Skip();
}

void CDBToolDlg::OnCloseWindow(wxCloseEvent &event) {
    if (reading && event.CanVeto()) {
        closeWhenRead = true;
        event.Veto();
        return;
    }
    if (job.IsRunning() && event.CanVeto()) {
        StopWork();
        event.Veto();
        return;
    }
    // A forced close waits for the worker, so that it never writes into a closed window; what it changed is
    // announced all the same.
    const bool changed = job.IsRunning() && runChangesDatabase;
    job.Stop();
    if (changed) database.Announce(DatabaseChange::Games);
    event.Skip();
}
