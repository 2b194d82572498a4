#pragma once

#include "database/DatabaseImport.h"
#include "platform/wx/Job.h"

#include <wx/dialog.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class CGameDatabase;
class wxDC;
class wxSizer;
class wxStaticText;

// A status text in lines no wider than `width`: its lines break between the fields that tabs separate, never
// inside one; a field wider than a line alone breaks at its blanks.
wxString WrapTabFields(wxDC &dc, const wxString &text, int width);

// The base of the database tool dialogs (merge, convert from, convert to): the program's database object, a
// status text and one worker. The worker works on the database object, which the program leaves alone while the
// dialog runs modally; a change it made is announced to the object's listeners once it has ended. While the worker runs
// the inputs are disabled, Cancel and the close box only stop it (it ends after the current game) and the dialog stays
// open until it has given the inputs back. The worker's status texts reach the window about ten times a second (the
// latest wins), and its final text always.
class CDBToolDlg : public wxDialog {
public:
    // The worker runs: the tool, or the read of the database before it.
    bool IsRunning() const { return job.IsRunning(); }
    // A large database that the program's object had not read, or had read before another program changed it, is
    // read by the worker when the dialog opens: meanwhile the dialog says so and its action waits.
    bool IsReadingDatabase() const { return reading; }
    wxString GetStatusText() const;
    // Raises the stop flag of a running worker.
    void StopWork();

protected:
    CDBToolDlg(wxWindow *parent, const wxString &title, CGameDatabase &database);

    // A caption in the bold form of the dialog font (the "Current database" caption and its partner).
    wxStaticText *BoldCaption(const wxString &text, wxWindowID id = wxID_ANY);
    // The "Current database" caption and the line of its path and game count (id 1177), which follows the runs
    // that change the database.
    void AddCurrentDatabase(wxSizer *controls);
    wxStaticText *StatusControl() const { return status; }
    void SetStatus(const wxString &text);
    // Puts the status text (id 1182) and the buttons under the dialog's own controls.
    void FinishLayout(wxSizer *controls, wxWindowID actionId, const wxString &actionLabel);

    // The worker gets the database, a status callback (its texts reach the status line on the window's thread)
    // and the stop flag; it must own everything else it reads. `changesDatabase`: its end is announced as a change
    // of the games.
    using Work =
        std::function<void(CGameDatabase &database, const StatusCallback &status, const std::atomic<int> &stop)>;
    void StartWork(Work work, bool changesDatabase);
    virtual void EnableInputs(bool enable) = 0;
    virtual void OnAction(wxCommandEvent &event) = 0;
    // Shows the dialog's own figures of the database (the constructor, unless IsReadingDatabase; else the end of
    // the read).
    virtual void ShowDatabase() {}
    // The "Current database" line as the database object holds it now; the dialog grows to show it whole.
    void ShowDatabaseLine();

    CGameDatabase &database;

private:
    // Reads the database when the object has not read it or another program has changed it since: the dialog
    // shows the files as they are now. A small one is read at once, a large one by the worker. (The tool's worker
    // reads them again before it starts when they have changed since.)
    void FollowDisk();
    void OnCancel(wxCommandEvent &event);
    void OnCloseWindow(wxCloseEvent &event);

    wxStaticText *status = nullptr;
    wxStaticText *databaseLine = nullptr;
    wxWindow *actionButton = nullptr;
    bool reading = false;
    // Cancel or the close box while the database was read: the dialog closes when the read ends.
    bool closeWhenRead = false;
    std::shared_ptr<std::atomic<int>> stop = std::make_shared<std::atomic<int>>(0);
    // The run going changes the database.
    bool runChangesDatabase = false;
    kes::Job job{this};
};
