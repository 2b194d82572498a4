/*
 * Writes lines to a report file, with a banner dated by the clock before the first write of each
 * instance. A mutex serializes writers, and the file is reopened and closed for every line.
 */
#include "engine/ReportLog.h"

#include "platform/SystemCalls.h"

#include <cstdio>
#include <iomanip>
#include <locale>
#include <sstream>

CReportLog::CReportLog(std::filesystem::path path, Clock clock) : path(std::move(path)), clock(std::move(clock)) {
    // A null clock falls back to the wall clock, so Banner always gets a time.
    if (!this->clock) this->clock = [] { return std::time(nullptr); };
}

std::string CReportLog::Banner(std::time_t when) {
    const std::tm local = kes::LocalTime(when);
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "\n\n<<<<<<<< " << std::put_time(&local, "%A, %d %B %Y %H:%M") << " >>>>>>>>\n\n";
    return text.str();
}

void CReportLog::Write(const std::string &line, bool log, bool append) {
    if (!log || line.empty()) return;
    std::lock_guard lock(mutex);
    const bool first = firstWrite;
    std::FILE *file = kes::OpenFile(path, first && !append ? "wb" : "ab");
    if (!file) return;
    // The flag clears only after a successful open, so a failed first write leaves the truncation
    // and banner to the next one.
    firstWrite = false;
    if (first) {
        const std::string banner = Banner(clock());
        std::fwrite(banner.data(), 1, banner.size(), file);
    }
    std::fwrite(line.data(), 1, line.size(), file);
    std::fputc('\n', file);
    std::fclose(file);
}

CReportLog &CReportLog::Instance() {
    static CReportLog log("log.txt");
    return log;
}
