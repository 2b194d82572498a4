#include "database/ui/DBStatisticPage.h"

#include "controls/RemarkEdit.h"
#include "database/DatabaseSearch.h"
#include "database/GameDatabase.h"
#include "database/ui/GameListCtrl.h"
#include "database/ui/PageStepHook.h"
#include "database/ui/PlayerNameBox.h"
#include "platform/StatusThrottle.h"
#include "platform/wx/Job.h"
#include "platform/wx/OpenMenus.h"
#include "platform/wx/MessageBox.h"
#include "platform/wx/RichTextAdapter.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

// The worker's status shows at most this often.
constexpr std::chrono::milliseconds STATUS_INTERVAL{50};

wxColour Colour(uint32_t rgb) {
    return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The chart painters on a device context: shapes without outlines, texts in Arial 12 points, black, on a
// transparent background.
class DcCanvas : public IChartCanvas {
public:
    explicit DcCanvas(wxDC &dc) : dc(dc) {
        dc.SetFont(wxFont(wxFontInfo(12).FaceName("Arial").Family(wxFONTFAMILY_SWISS)));
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    }
    void FillRect(const ChartRect &r, uint32_t colour) override {
        Fill(colour);
        dc.DrawRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    void FillEllipse(const ChartRect &r, uint32_t colour) override {
        Fill(colour);
        dc.DrawEllipse(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    void FillPie(const ChartRect &r, double start, double end, uint32_t colour) override {
        Fill(colour);
        dc.DrawEllipticArc(r.left, r.top, r.right - r.left, r.bottom - r.top, start, end);
    }
    void Line(int x1, int y1, int x2, int y2, int width, uint32_t colour) override {
        dc.SetPen(wxPen(Colour(colour), width));
        dc.DrawLine(x1, y1, x2, y2);
    }
    void Text(const ChartRect &r, const std::string &text, ChartTextAlign align) override {
        const wxString label = kes::ToWx(text);
        const wxSize size = dc.GetTextExtent(label);
        int x = r.left;
        int y = r.top;
        switch (align) {
        case ChartTextAlign::TopLeft:
            break;
        case ChartTextAlign::TopRight:
            x = r.right - size.x;
            break;
        case ChartTextAlign::TopCentre:
            x = (r.left + r.right - size.x) / 2;
            break;
        case ChartTextAlign::BottomCentre:
            x = (r.left + r.right - size.x) / 2;
            y = r.bottom - size.y;
            break;
        case ChartTextAlign::MiddleLeft:
            y = (r.top + r.bottom - size.y) / 2;
            break;
        }
        dc.DrawText(label, x, y);
    }

private:
    void Fill(uint32_t colour) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Colour(colour)));
    }
    wxDC &dc;
};

template <typename Draw> wxBitmap Picture(int width, int height, Draw &&draw) {
    wxBitmap bitmap(std::max(1, width), std::max(1, height), 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(Colour(CHART_BACKGROUND)));
    dc.Clear();
    DcCanvas canvas(dc);
    draw(canvas);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

std::vector<uint8_t> PngBytes(const wxBitmap &bitmap) {
    wxMemoryOutputStream stream;
    wxImage image = bitmap.ConvertToImage();
    // Charts of a few flat colours: the quickest compression makes them hardly larger, and a tall chart of
    // many openings is encoded without holding the window.
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 1);
    if (!image.SaveFile(stream, wxBITMAP_TYPE_PNG)) return {};
    std::vector<uint8_t> bytes(stream.GetSize());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

} // namespace

wxBitmap CDBStatisticPage::DrawResultPies(const ResultTally &tally) {
    return Picture(CHART1_WIDTH, CHART1_HEIGHT, [&](IChartCanvas &canvas) { ::DrawResultPies(canvas, tally); });
}

wxBitmap CDBStatisticPage::DrawOpeningBars(const std::vector<OpeningCounts> &openings) {
    return Picture(CHART2_WIDTH, CHART2_ROW_HEIGHT * int(openings.size()),
                   [&](IChartCanvas &canvas) { ::DrawOpeningBars(canvas, openings); });
}

wxBitmap CDBStatisticPage::DrawTimeline(const std::vector<MonthTally> &months) {
    return Picture(CHART3_WIDTH, CHART3_HEIGHT, [&](IChartCanvas &canvas) { ::DrawTimeline(canvas, months); });
}

CDBStatisticPage::CDBStatisticPage(CDBSheet *owner) : CDBPage(owner->Pages()), sheet(owner) {
    job = std::make_unique<kes::Job>(this);
    player = new CPlayerNameBox(this, ID_STAT_PLAYER, wxSize(FromDIP(200), -1));
    player->SetSource([this] { return sheet->PlayerChoices(false); });
    goButton = new wxButton(this, ID_STAT_GO, "Go");
    goButton->SetDefault();
    insertCharts = new wxCheckBox(this, ID_STAT_INSERT_CHARTS, "Insert charts");
    insertCharts->SetValue(true);
    statusText = new wxStaticText(this, 1167, "");
    auto *copyButton = new wxButton(this, ID_STAT_COPY, "Copy");
    report = new CRemarkEdit(this, ID_STAT_REPORT, wxDefaultPosition, wxDefaultSize,
                             wxRE_MULTILINE | wxBORDER_SUNKEN | wxVSCROLL | wxWANTS_CHARS);
    report->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));

    const int gap = FromDIP(4);
    auto *top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Player"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    top->Add(player, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    top->Add(goButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    top->Add(insertCharts, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    top->Add(statusText, 1, wxALIGN_CENTER_VERTICAL);
    auto *bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxStaticText(this, wxID_ANY, "Note: You can re-edit before copying"), 1, wxALIGN_CENTER_VERTICAL);
    bottom->Add(copyButton, 0, wxALIGN_CENTER_VERTICAL);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, 4);
    sizer->Add(report, 1, wxEXPAND | wxLEFT | wxRIGHT, 4);
    sizer->Add(bottom, 0, wxEXPAND | wxALL, 4);
    SetSizer(sizer);

    report->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent &event) {
        const int key = event.GetKeyCode();
        if ((key == WXK_PAGEDOWN || key == WXK_PAGEUP) && !event.HasAnyModifiers())
            ScrollReportPage(key == WXK_PAGEDOWN ? 1 : -1);
        else
            event.Skip();
    });
    goButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnGo(); });
    partTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent &) { ShowReportPart(); }, partTimer.GetId());
    listedTimer.SetOwner(this);
    Bind(
        wxEVT_TIMER,
        [this](wxTimerEvent &) {
            if (waitingForList && sheet->AllGamesPage()->IsFilling()) return;
            listedTimer.Stop();
            if (!waitingForList) return;
            waitingForList = false;
            OnGo();
        },
        listedTimer.GetId());
    copyButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnCopy(); });
}

CDBStatisticPage::~CDBStatisticPage() {
    StopJobs();
}

void CDBStatisticPage::StopJobs() {
    ++run;
    waitingForList = false;
    listedTimer.Stop();
    partTimer.Stop();
    pending.reset();
    if (job) job->Stop();
}

void CDBStatisticPage::DatabaseChanged() {
    // The names are read again when the box next needs them; the text stays.
    player->Forget();
}

bool CDBStatisticPage::IsBusy() const {
    return waitingForList || (job && job->IsRunning()) || pending != nullptr;
}

wxString CDBStatisticPage::StatusText() const {
    return statusText->GetLabel();
}

void CDBStatisticPage::OnGo() {
    // While a run goes, the button is "Stop".
    if (IsBusy()) {
        StopRun();
        return;
    }
    // The run counts over the All Games rows: before they are all listed it waits for them.
    if (sheet->AllGamesPage()->IsFilling()) {
        waitingForList = true;
        goButton->SetLabel("Stop");
        statusText->SetLabel(sheet->IsReading() ? "The database is being read: the statistics start when it is."
                                                : "The games are being listed: the statistics start when they are.");
        listedTimer.Start(50);
        return;
    }
    if (!sheet->CheckDatabaseCurrent()) return;
    const wxString typed = player->GetValue();
    // Before the names are sorted (by the Search page's worker), the worker finds the name among the rows' names:
    // the window does not sort a database's players for one name.
    std::optional<std::string> chosen;
    if (!typed.empty() && (player->HasChoices() || sheet->HasPlayerChoices())) {
        const int found = player->FindName(typed);
        if (found >= 0) chosen = std::string(player->Choices().At(std::size_t(found)));
    }
    if (typed.empty() || (player->HasChoices() && !chosen)) {
        NameNotFound();
        return;
    }
    if (chosen) NameChosen(*chosen);
    const bool withCharts = insertCharts->GetValue();
    statusText->SetLabel("Searching...");
    goButton->SetLabel("Stop");
    const unsigned thisRun = ++run;
    // The worker counts over the All Games rows as they are now (shared, not copied) and reads the games through a
    // reader of the database as the window lists it.
    std::shared_ptr<const GameListRows> rows = sheet->AllGamesPage()->GameList()->Model().SharedRows();
    std::shared_ptr<CDatabaseReader> reader = sheet->Database().MakeReader();
    auto stepHook = statisticsStepHook;
    job->Start(
        [this, rows, chosen, typed = kes::FromWx(typed), reader, withCharts, stepHook,
         thisRun](const kes::JobContext &context) {
            std::optional<std::string> found = chosen;
            if (!found && rows->names) found = FindPlayerChoice(rows->names->players, typed);
            if (!found) {
                context.Post([this, thisRun] {
                    if (thisRun != run) return;
                    ++run;
                    EndRun("");
                    NameNotFound();
                });
                return;
            }
            const std::string &name = *found;
            if (!chosen)
                context.Post([this, thisRun, name] {
                    if (thisRun == run) NameChosen(name);
                });
            // The rows name games of the database as it was listed.
            if (!reader->OpenIfListed()) {
                context.Post([this] { sheet->CheckDatabaseCurrent(); });
                return;
            }
            const auto throttle =
                kes::StatusThrottle::Make([&context](kes::JobCall call) { context.Post(std::move(call)); },
                                          [this, thisRun](const std::string &status) {
                                              if (thisRun == run) statusText->SetLabel(kes::ToWx(status));
                                          },
                                          STATUS_INTERVAL);
            CPlayerStatistics statistics;
            const bool complete =
                CollectStatistics(*reader, *rows, name, statistics, StepThenCancelled(context, stepHook),
                                  [&](const std::string &status) { throttle->Offer(status); });
            throttle->Flush();
            if (!complete || context.IsCancelled()) return;
            auto shown = std::make_shared<PendingReport>();
            shown->document = statistics.Report(name, withCharts, &shown->charts);
            shown->withCharts = withCharts && shown->charts.tally.Games() > 0;
            // The pictures are made, and the report shown, on the user-interface thread, a part at a time.
            context.Post([this, shown, thisRun] {
                if (thisRun != run) return;
                pending = std::make_unique<PendingReport>(std::move(*shown));
                statusText->SetLabel("Writing the report...");
                report->SetEditable(false);
                partTimer.StartOnce(1);
            });
        },
        [this, thisRun] {
            if (thisRun == run && !pending) EndRun("");
        });
}

// The box shows the name as the database spells it, and the report of the last run goes.
void CDBStatisticPage::NameChosen(const std::string &name) {
    player->SetValue(kes::ToWx(name));
    report->SetDocument(kes::RichDocument());
}

void CDBStatisticPage::NameNotFound() {
    // Also the worker's answer, which may come while a menu is held open.
    kes::ShowWhenMenusClosed(*this, [this] {
        KesMessageBox("Please select one name from the box", "Name is not found", wxOK | wxICON_STOP, this);
    });
}

void CDBStatisticPage::StopRun() {
    ++run;
    waitingForList = false;
    listedTimer.Stop();
    partTimer.Stop();
    if (job) job->Cancel();
    pending.reset();
    EndRun("Stopped.");
}

void CDBStatisticPage::EndRun(const wxString &status) {
    freedMemory.Soon();
    goButton->SetLabel("Go");
    report->SetEditable(true);
    statusText->SetLabel(status);
}

// One step of showing a report: a chart picture, or a few paragraphs (a picture's paragraph ends a part), so
// that no step holds the window long. The next step waits for a timer: the window's other events (paint, input,
// the X server's replies) are served between the steps.
void CDBStatisticPage::ShowReportPart() {
    if (!pending) return;
    PendingReport &shown = *pending;
    const StatisticsChartData &charts = shown.charts;
    if (shown.withCharts && shown.chartsMade < 3) {
        switch (shown.chartsMade++) {
        case 0:
            ReplaceWordByPicture(shown.document, "chart1", PngBytes(DrawResultPies(charts.tally)), 13000, 3800);
            break;
        case 1:
            if (!charts.openings.empty())
                ReplaceWordByPicture(shown.document, "chart2", PngBytes(DrawOpeningBars(charts.openings)), 13000,
                                     1400 * int(charts.openings.size()));
            break;
        default:
            if (charts.hasTimeline)
                ReplaceWordByPicture(shown.document, "chart3", PngBytes(DrawTimeline(charts.months)), 14000, 7000);
            break;
        }
        partTimer.StartOnce(1);
        return;
    }
    // Parts of a few paragraphs are added while the step is short; a picture's paragraph ends a step.
    const std::vector<kes::RichParagraph> &paragraphs = shown.document.paragraphs;
    const auto stepStart = std::chrono::steady_clock::now();
    std::size_t to = shown.paragraphsShown;
    bool picture = false;
    while (to < paragraphs.size() && !picture &&
           std::chrono::steady_clock::now() - stepStart < std::chrono::milliseconds(REPORT_STEP_MS)) {
        const std::size_t from = to;
        while (to < paragraphs.size() && to - from < REPORT_PART_PARAGRAPHS && !picture) {
            const auto &runs = paragraphs[to++].runs;
            picture = std::any_of(runs.begin(), runs.end(), [](const kes::RichRun &r) { return r.picture.has_value(); });
        }
        kes::AppendRichTextCtrl(*report, shown.document, from, to);
    }
    shown.paragraphsShown = to;
    if (to < paragraphs.size()) {
        partTimer.StartOnce(1);
        return;
    }
    pending.reset();
    report->SetInsertionPoint(0);
    report->ShowPosition(0);
    EndRun("");
}

// The editor moves its caret a page by lines, and a chart taller than the page is one line that the caret cannot
// pass: the report scrolls by the page instead, and the caret follows to the first position in view.
void CDBStatisticPage::ScrollReportPage(int direction) {
    int x = 0, y = 0, unitX = 1, unitY = 1;
    report->GetViewStart(&x, &y);
    report->GetScrollPixelsPerUnit(&unitX, &unitY);
    unitY = std::max(unitY, 1);
    // A page less a line, so that a line cut at the edge is seen again.
    const int page = std::max(1, (report->GetClientSize().y - report->GetCharHeight()) / unitY);
    report->Scroll(-1, std::max(0, y + direction * page));
    long position = 0;
    if (report->HitTest(wxPoint(report->FromDIP(4), report->FromDIP(4)), &position) != wxTE_HT_UNKNOWN)
        report->MoveCaret(position - 1, true);
    report->Refresh();
}

void CDBStatisticPage::OnCopy() {
    report->SelectAll();
    report->Copy();
}
