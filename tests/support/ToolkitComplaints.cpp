#include "tests/support/ToolkitComplaints.h"

#include <poll.h>
#include <unistd.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace guitest {

namespace {

// GLib's structured log, asked by name as the programs do: the tests do not build against GLib's headers.
struct LogField {
    const char *key;
    const void *value;
    long length; // -1: a string ending in a zero byte
};
using Writer = int (*)(int level, const LogField *fields, std::size_t count, void *data);
constexpr int LEVEL_ERROR = 1 << 2;
constexpr int LEVEL_CRITICAL = 1 << 3;
constexpr int LEVEL_WARNING = 1 << 4;

std::mutex mutex;
std::vector<std::string> complaints;

// What the machine lacks, not the program: a test machine has no message bus (the print dialog asks the system's).
bool IsAboutTheMachine(const std::string &text) {
    return text.find("D-Bus") != std::string::npos || text.find("dbus") != std::string::npos;
}

void Complain(std::string text) {
    if (IsAboutTheMachine(text)) return;
    std::lock_guard lock(mutex);
    complaints.push_back(std::move(text));
}

Writer defaultWriter = nullptr;

std::string FieldText(const LogField &field) {
    const auto *text = static_cast<const char *>(field.value);
    if (!text) return {};
    return field.length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(field.length));
}

int RecordingWriter(int level, const LogField *fields, std::size_t count, void *data) {
    if (level & (LEVEL_ERROR | LEVEL_CRITICAL | LEVEL_WARNING)) {
        std::string domain = "(no domain)";
        std::string message;
        for (std::size_t i = 0; i < count; ++i) {
            if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = FieldText(fields[i]);
            if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = FieldText(fields[i]);
        }
        const char *kind = (level & LEVEL_ERROR) ? "ERROR" : (level & LEVEL_CRITICAL) ? "CRITICAL" : "WARNING";
        Complain(domain + "-" + kind + ": " + message);
    }
    return defaultWriter ? defaultWriter(level, fields, count, data) : 0;
}

// The standard error through a pipe: a thread passes every line on to the real one and keeps pixman's reports.
// A line of the sync mark, written by Sync(), tells that all written before it was read.
class StandardErrorWatch {
public:
    bool Start() {
        int ends[2];
        if (::pipe(ends) != 0) return false;
        original = ::dup(2);
        if (original < 0 || ::dup2(ends[1], 2) < 0) {
            ::close(ends[0]);
            ::close(ends[1]);
            return false;
        }
        ::close(ends[1]);
        readEnd = ends[0];
        reader = std::thread([this] { Read(); });
        return true;
    }
    // Waits until the thread has read all written so far; false when it did not come (the standard error
    // was elsewhere, or the thread is gone).
    bool Sync() {
        if (!reader.joinable()) return false;
        std::fflush(stderr);
        const unsigned long mark = ++marksSent;
        const std::string line = MARK + std::to_string(mark) + "\n";
        if (::write(2, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
        std::unique_lock lock(markMutex);
        return marked.wait_for(lock, std::chrono::seconds(2), [&] { return marksSeen >= mark; });
    }
    void Stop() {
        if (!reader.joinable()) return;
        Sync();
        ::dup2(original, 2);
        stop = true;
        reader.join();
        ::close(readEnd);
        ::close(original);
    }

private:
    static constexpr const char *MARK = "\x02kes-standard-error-mark ";

    void Read() {
        std::string pending;
        char buffer[4096];
        while (true) {
            pollfd watched{readEnd, POLLIN, 0};
            const int ready = ::poll(&watched, 1, 50);
            if (ready <= 0) {
                if (stop) break;
                continue;
            }
            const ssize_t got = ::read(readEnd, buffer, sizeof buffer);
            if (got <= 0) break;
            pending.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                Line(pending.substr(0, end + 1));
                pending.erase(0, end + 1);
            }
        }
        if (!pending.empty()) Pass(pending);
    }
    void Line(const std::string &line) {
        if (line.rfind(MARK, 0) == 0) {
            std::lock_guard lock(markMutex);
            marksSeen = std::stoul(line.substr(std::strlen(MARK)));
            marked.notify_all();
            return;
        }
        Pass(line);
        // pixman: "*** BUG ***", then "In <function>: <what>".
        if (line.rfind("*** BUG ***", 0) == 0)
            bugFollows = true;
        else if (bugFollows) {
            bugFollows = false;
            Complain("pixman-BUG: " + line.substr(0, line.size() - 1));
        }
    }
    void Pass(const std::string &text) {
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t wrote = ::write(original, text.data() + done, text.size() - done);
            if (wrote <= 0) return;
            done += static_cast<std::size_t>(wrote);
        }
    }

    int original = -1;
    int readEnd = -1;
    std::thread reader;
    std::atomic<bool> stop{false};
    bool bugFollows = false;
    std::mutex markMutex;
    std::condition_variable marked;
    unsigned long marksSent = 0;
    unsigned long marksSeen = 0;
};

StandardErrorWatch &Watch() {
    static StandardErrorWatch watch;
    return watch;
}

} // namespace

void WatchToolkitComplaints() {
    static bool started = false;
    if (started) return;
    started = true;
    // The toolkit's settings (the file chooser's among them) are kept in memory: the tests leave the user's
    // desktop settings alone, and need no settings service.
    ::setenv("GSETTINGS_BACKEND", "memory", 0);
    using SetWriter = void (*)(Writer, void *, void (*)(void *));
    auto setWriter = reinterpret_cast<SetWriter>(dlsym(RTLD_DEFAULT, "g_log_set_writer_func"));
    defaultWriter = reinterpret_cast<Writer>(dlsym(RTLD_DEFAULT, "g_log_writer_default"));
    if (setWriter && defaultWriter) setWriter(RecordingWriter, nullptr, nullptr);
    Watch().Start();
}

std::vector<std::string> TakeToolkitComplaints() {
    Watch().Sync();
    std::lock_guard lock(mutex);
    std::vector<std::string> taken;
    taken.swap(complaints);
    return taken;
}

void StopWatchingToolkitComplaints() {
    Watch().Stop();
}

void ToolkitComplaintListener::OnTestEnd(const ::testing::TestInfo &) {
    for (const std::string &complaint : TakeToolkitComplaints())
        ADD_FAILURE() << "the toolkit complained: " << complaint;
}

} // namespace guitest
