#pragma once

#include "platform/wx/Job.h"

#include <wx/dialog.h>

class CGameDatabase;

// "Reading the database": the program's database object reads its files on a worker while this small dialog shows,
// so that the window answers meanwhile (a million games take seconds). It has no buttons and ends with the read.
class CDBReadDlg : public wxDialog {
public:
    // Brings the object up to date with its files before a command uses it: nothing when it holds them as they are
    // now, a small database read at once, a large one through the dialog. Open's result (1/0).
    static int Follow(wxWindow *parent, CGameDatabase &database);

    CDBReadDlg(wxWindow *parent, CGameDatabase &database);
    int ShowModal() override;
    bool IsReading() const { return job.IsRunning(); }

private:
    void EndWhenShown();

    CGameDatabase &database;
    kes::Job job{this};
};
