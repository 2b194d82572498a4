#pragma once

#include "database/PlayerStatistics.h"
#include "database/StatisticsCharts.h"
#include "database/ui/DBSheet.h"
#include "database/ui/PageStepHook.h"
#include "platform/wx/FreedMemoryReturn.h"

#include <wx/bitmap.h>
#include <wx/timer.h>

#include <memory>

class CRemarkEdit;
class wxCheckBox;
class CPlayerNameBox;

// Control ids of the Statistic page.
enum DBStatisticControl : int {
    ID_STAT_PLAYER = 1140,
    ID_STAT_GO = 1157,
    ID_STAT_INSERT_CHARTS = 1050,
    ID_STAT_COPY = 1088,
    ID_STAT_REPORT = 1149,
};

// "Statistic": a player chosen from the database's names, "Go" builds the player's report on a worker over
// the All Games rows, and the report goes into an editor where the user may change it before "Copy". With
// "Insert charts", the three chart pictures are made on the user-interface thread and put where the report
// marks them.
class CDBStatisticPage : public CDBPage {
public:
    explicit CDBStatisticPage(CDBSheet *sheet);
    ~CDBStatisticPage() override;

    void StopJobs() override;
    void DatabaseChanged() override;

    // "Go" starts a run; while one goes the button reads "Stop" and stops it. While the database is read or its
    // games listed, the run waits for the list, the status saying so, and starts when the list is filled.
    void OnGo();
    void OnCopy();
    // A run is waiting for the list, counting, or its report is being shown.
    bool IsBusy() const;

    CPlayerNameBox *PlayerBox() const { return player; }
    wxCheckBox *InsertChartsBox() const { return insertCharts; }
    CRemarkEdit *ReportEditor() const { return report; }
    wxString StatusText() const;

    // The chart pictures, drawn on a bitmap of their size.
    static wxBitmap DrawResultPies(const ResultTally &tally);
    static wxBitmap DrawOpeningBars(const std::vector<OpeningCounts> &openings);
    static wxBitmap DrawTimeline(const std::vector<MonthTally> &months);

    // Tests: called by the worker of each run started from now on before each row, with its run's context.
    void SetStatisticsStepHook(PageStepHook hook) { statisticsStepHook = std::move(hook); }

private:
    // Page Down (1) and Page Up (-1) in the report.
    void ScrollReportPage(int direction);
    // A report being shown: its pictures made one a step, then its paragraphs added a few a step.
    struct PendingReport {
        kes::RichDocument document;
        StatisticsChartData charts;
        bool withCharts = false;
        int chartsMade = 0;
        std::size_t paragraphsShown = 0;
    };
    // Laying out a paragraph asks the X server for the window's screen several times: on a busy machine of two
    // cores eight paragraphs took a quarter of a second, so a part is two.
    static constexpr std::size_t REPORT_PART_PARAGRAPHS = 2;
    static constexpr int REPORT_STEP_MS = 60;
    void ShowReportPart();
    void StopRun();
    void NameChosen(const std::string &name);
    void NameNotFound();
    void EndRun(const wxString &status);

    CDBSheet *sheet;
    CPlayerNameBox *player = nullptr;
    wxButton *goButton = nullptr;
    wxCheckBox *insertCharts = nullptr;
    wxStaticText *statusText = nullptr;
    CRemarkEdit *report = nullptr;
    std::unique_ptr<kes::Job> job;
    PageStepHook statisticsStepHook;
    // A run reads through its own copy of the games index, and the report's pictures are made and let go.
    kes::FreedMemoryReturn freedMemory;
    std::unique_ptr<PendingReport> pending;
    wxTimer partTimer;
    // A Go waits for the All Games list; the timer looks whether it is filled.
    bool waitingForList = false;
    wxTimer listedTimer;
    // Counts the runs: what a stopped or replaced run posts is dropped.
    unsigned run = 0;
};
