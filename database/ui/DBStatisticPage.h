#pragma once

#include "database/PlayerStatistics.h"
#include "database/StatisticsCharts.h"
#include "database/ui/DBSheet.h"

#include <wx/bitmap.h>

#include <memory>

class CRemarkEdit;
class wxCheckBox;
class wxComboBox;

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

    void OnGo();
    void OnCopy();
    bool IsBusy() const;

    wxComboBox *PlayerBox() const { return player; }
    wxCheckBox *InsertChartsBox() const { return insertCharts; }
    CRemarkEdit *ReportEditor() const { return report; }
    wxString StatusText() const;

    // The chart pictures, drawn on a bitmap of their size.
    static wxBitmap DrawResultPies(const ResultTally &tally);
    static wxBitmap DrawOpeningBars(const std::vector<OpeningCounts> &openings);
    static wxBitmap DrawTimeline(const std::vector<MonthTally> &months);

    // Tests: called by the worker before each row, to make a run slow.
    static void SetStatisticsStepHook(std::function<void()> hook);

private:
    void FillPlayers();
    // Page Down (1) and Page Up (-1) in the report.
    void ScrollReportPage(int direction);
    void ShowReport(kes::RichDocument document, const StatisticsChartData &charts, bool withCharts);

    CDBSheet *sheet;
    wxComboBox *player = nullptr;
    wxButton *goButton = nullptr;
    wxCheckBox *insertCharts = nullptr;
    wxStaticText *statusText = nullptr;
    CRemarkEdit *report = nullptr;
    std::unique_ptr<kes::Job> job;
};
