#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

// The report log "log.txt": one line per search event, a dated banner before the first line written in a
// program run. The engine, the game object and the database import all write through the one instance.
class CReportLog {
public:
    using Clock = std::function<std::time_t()>;

    explicit CReportLog(std::filesystem::path path, Clock clock = nullptr);

    // Writes the line and a line break when log is on and the line is not empty. The first write of the run
    // empties the old file unless append is on, and is preceded by the banner. A file that cannot be opened
    // loses the line silently.
    void Write(const std::string &line, bool log, bool append);

    // The banner for a local time: "\n\n<<<<<<<< Monday, 05 February 2024 13:07 >>>>>>>>\n\n".
    static std::string Banner(std::time_t when);

    const std::filesystem::path &Path() const { return path; }

    // The program's log: "log.txt" by bare name in the current folder.
    static CReportLog &Instance();

private:
    std::filesystem::path path;
    Clock clock;
    std::mutex mutex;
    bool firstWrite = true;
};
