#include "database/ui/DBStatisticPage.h"

#include "app/controls/RemarkEdit.h"
#include "database/DatabaseSearch.h"
#include "database/GameDatabase.h"
#include "database/ui/GameListCtrl.h"
#include "platform/wx/Job.h"
#include "platform/wx/MessageBox.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <chrono>

namespace {

std::function<void()> &StatisticsStepHook() {
    static std::function<void()> hook;
    return hook;
}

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
    if (!bitmap.ConvertToImage().SaveFile(stream, wxBITMAP_TYPE_PNG)) return {};
    std::vector<uint8_t> bytes(stream.GetSize());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

} // namespace

void CDBStatisticPage::SetStatisticsStepHook(std::function<void()> hook) {
    StatisticsStepHook() = std::move(hook);
}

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
    player = new wxComboBox(this, ID_STAT_PLAYER, "", wxDefaultPosition, wxSize(FromDIP(200), -1));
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

    FillPlayers();
    report->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent &event) {
        const int key = event.GetKeyCode();
        if ((key == WXK_PAGEDOWN || key == WXK_PAGEUP) && !event.HasAnyModifiers())
            ScrollReportPage(key == WXK_PAGEDOWN ? 1 : -1);
        else
            event.Skip();
    });
    goButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnGo(); });
    copyButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnCopy(); });
}

CDBStatisticPage::~CDBStatisticPage() {
    StopJobs();
}

void CDBStatisticPage::StopJobs() {
    if (job) job->Stop();
}

void CDBStatisticPage::DatabaseChanged() {
    const wxString name = player->GetValue();
    FillPlayers();
    player->SetValue(name);
}

void CDBStatisticPage::FillPlayers() {
    player->Clear();
    for (const std::string &name : SearchPlayerChoices(sheet->Database()))
        if (name != "*") player->Append(kes::ToWx(name));
}

bool CDBStatisticPage::IsBusy() const {
    return job && job->IsRunning();
}

wxString CDBStatisticPage::StatusText() const {
    return statusText->GetLabel();
}

void CDBStatisticPage::OnGo() {
    if (IsBusy() || !sheet->CheckDatabaseCurrent()) return;
    const int found = player->FindString(player->GetValue(), false);
    if (player->GetValue().empty() || found == wxNOT_FOUND) {
        KesMessageBox("Please select one name from the box", "Name is not found", wxOK | wxICON_STOP, this);
        return;
    }
    const std::string name = kes::FromWx(player->GetString(unsigned(found)));
    player->SetValue(player->GetString(unsigned(found)));
    const bool withCharts = insertCharts->GetValue();
    statusText->SetLabel("Searching...");
    goButton->Disable();
    report->SetDocument(kes::RichDocument());
    // The worker counts over a copy of the All Games rows and reads the games through its own files.
    auto rows = std::make_shared<std::vector<GameListRow>>(sheet->AllGamesPage()->GameList()->Model().Rows());
    const std::string path = sheet->Database().GetPath();
    const CGameDatabase::DiskStamp listed = sheet->Database().LoadedStamp();
    auto stepHook = StatisticsStepHook();
    job->Start(
        [this, rows, name, path, listed, withCharts, stepHook](const kes::JobContext &context) {
            CGameDatabase database;
            database.SetPath(path);
            database.Open();
            // The rows name games of the database as it was listed.
            if (database.LoadedStamp() != listed) {
                context.Post([this] { sheet->CheckDatabaseCurrent(); });
                return;
            }
            using Clock = std::chrono::steady_clock;
            auto lastShown = Clock::now();
            CPlayerStatistics statistics;
            const bool complete = CollectStatistics(
                database, *rows, name, statistics,
                [&] {
                    if (stepHook) stepHook();
                    return context.IsCancelled();
                },
                [&](const std::string &status) {
                    const auto now = Clock::now();
                    if (now - lastShown < std::chrono::milliseconds(50)) return;
                    lastShown = now;
                    context.Post([this, status] { statusText->SetLabel(kes::ToWx(status)); });
                });
            if (!complete || context.IsCancelled()) return;
            auto charts = std::make_shared<StatisticsChartData>();
            auto document = std::make_shared<kes::RichDocument>(statistics.Report(name, withCharts, charts.get()));
            // The pictures are made on the user-interface thread.
            context.Post([this, document, charts, withCharts] {
                ShowReport(std::move(*document), *charts, withCharts && charts->tally.Games() > 0);
            });
        },
        [this] {
            goButton->Enable();
            statusText->SetLabel("");
        });
}

void CDBStatisticPage::ShowReport(kes::RichDocument document, const StatisticsChartData &charts, bool withCharts) {
    if (withCharts) {
        ReplaceWordByPicture(document, "chart1", PngBytes(DrawResultPies(charts.tally)), 13000, 3800);
        if (!charts.openings.empty())
            ReplaceWordByPicture(document, "chart2", PngBytes(DrawOpeningBars(charts.openings)), 13000,
                                 1400 * int(charts.openings.size()));
        if (charts.hasTimeline)
            ReplaceWordByPicture(document, "chart3", PngBytes(DrawTimeline(charts.months)), 14000, 7000);
    }
    report->SetDocument(document);
    report->SetInsertionPoint(0);
    report->ShowPosition(0);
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
