#pragma once

#include "database/DatabaseTools.h"
#include "platform/wx/Job.h"

#include <wx/dialog.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class CGameDatabase;
class wxStaticText;

// "Purge all deleted games" while it runs: the purge of the database's marked games on a worker, its progress in
// a status line through both stages and a Cancel button that stops it: while the games are checked nothing is
// deleted; while their space is freed the games are deleted and the next purge frees the rest. The dialog ends
// by itself when the purge is done; Outcome() then tells what happened. The worker purges the program's database
// object, which the program leaves alone meanwhile; the purge is announced to the object's listeners once it ended.
class CDBPurgeDlg : public wxDialog {
public:
    // `marked`: the marked games counted before (below 1: only the records no entry names are freed).
    CDBPurgeDlg(wxWindow *parent, CGameDatabase &database, int marked);

    // Shown modally, the dialog starts the purge and ends with it.
    int ShowModal() override;
    // Starts the purge (ShowModal does); the dialog hides itself when it is done.
    void Start();
    bool IsRunning() const { return job.IsRunning(); }
    const PurgeOutcome &Outcome() const { return outcome; }
    wxString GetStatusText() const;
    // Cancel: asks the worker to stop.
    void StopWork();
    // Tests: called by the worker with the status text of each step, to make a purge slow or hold it in a stage;
    // set before the purge starts.
    void SetStepHook(std::function<void(const std::string &status)> hook) { stepHook = std::move(hook); }

private:
    void OnCancel(wxCommandEvent &event);
    void OnCloseWindow(wxCloseEvent &event);
    void Finish();

    wxStaticText *status = nullptr;
    CGameDatabase &database;
    int marked = 0;
    bool started = false;
    std::shared_ptr<std::atomic<int>> stop = std::make_shared<std::atomic<int>>(0);
    PurgeOutcome outcome;
    std::function<void(const std::string &status)> stepHook;
    kes::Job job{this};
};
