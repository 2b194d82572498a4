/*
 * Runs PurgeDatabase on a kes::Job while the dialog shows its progress; Cancel or closing the
 * window stops it. Start launches the job once. Its worker passes each step's text through a
 * StatusThrottle, which posts label updates back through the job context, and its completion
 * callback announces the change to the database's listeners and then closes the dialog. The
 * outcome is also posted back, so it is stored on the dialog's side before Finish runs. Stopping
 * sets the shared stop flag that the worker passed to PurgeDatabase, then cancels the job.
 */
#include "database/ui/DBPurgeDlg.h"

#include "database/GameDatabase.h"
#include "database/ui/DBSheet.h"
#include "platform/StatusThrottle.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CDBPurgeDlg::CDBPurgeDlg(wxWindow *parent, CGameDatabase &purged, int markedGames)
    : wxDialog(parent, wxID_ANY, "Purge all deleted games"), database(purged), marked(markedGames) {
    status = new wxStaticText(this, 1182, "Checking games...", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    status->SetMinSize(wxSize(
        status->GetTextExtent("Freeing the space of the deleted games: 8888888 of 8888888").x + FromDIP(40), -1));
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, kes::ToWx(database.GetPath())), 0, wxALL, 12);
    sizer->Add(status, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    sizer->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALIGN_RIGHT | wxALL, 12);
    SetSizerAndFit(sizer);
    CentreOnParent();
    Bind(wxEVT_BUTTON, &CDBPurgeDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CDBPurgeDlg::OnCloseWindow, this);
}

int CDBPurgeDlg::ShowModal() {
    Start();
    return wxDialog::ShowModal();
}

void CDBPurgeDlg::Start() {
    // Start may be called directly and again by ShowModal; only the first call runs the purge.
    if (started) return;
    started = true;
    CDBSheet::ForgetKeptLists();
    // The worker takes its own reference to the stop flag and a copy of the step hook as it is
    // now, so a hook set after the start has no effect.
    job.Start(
        [this, purged = &database, marked = marked, stopFlag = stop, hook = stepHook](const kes::JobContext &ctx) {
            const auto throttle =
                kes::StatusThrottle::Make([&ctx](kes::JobCall call) { ctx.Post(std::move(call)); },
                                          [this](const std::string &text) { status->SetLabel(kes::ToWx(text)); });
            const PurgeOutcome result = PurgeDatabase(*purged, marked, *stopFlag, [&](const std::string &text) {
                throttle->Offer(text);
                if (hook) {
                    // A test that holds the worker sees the text of the step it is held at.
                    throttle->Flush();
                    hook(text);
                }
            });
            throttle->Flush();
            ctx.Post([this, result] { outcome = result; });
        },
        [this] {
            database.Announce(DatabaseChange::Games);
            Finish();
        });
}

wxString CDBPurgeDlg::GetStatusText() const {
    return status->GetLabel();
}

void CDBPurgeDlg::StopWork() {
    // Sets the flag PurgeDatabase was given before cancelling the job, and shows "Stopping..."
    // until the worker ends.
    if (!job.IsRunning()) return;
    *stop = 1;
    status->SetLabel("Stopping...");
    job.Cancel();
}

void CDBPurgeDlg::OnCancel(wxCommandEvent &) {
    StopWork();
}

void CDBPurgeDlg::OnCloseWindow(wxCloseEvent &event) {
    // A close that can be vetoed while the purge runs becomes a stop request, and the dialog stays
    // open.
    if (job.IsRunning() && event.CanVeto()) {
        StopWork();
        event.Veto();
        return;
    }
    // A forced close waits for the worker; what it purged is announced all the same.
    const bool running = job.IsRunning();
    job.Stop();
    if (running) database.Announce(DatabaseChange::Games);
    event.Skip();
}

void CDBPurgeDlg::Finish() {
    // Started without ShowModal, the dialog has no modal loop to end, so it only hides.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}
