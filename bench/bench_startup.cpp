#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include <sys/wait.h>

// Kes's start-up as a user meets it: the time from starting the program to its first painted window, with the
// default hash table (1024 MB) and with a 16 MB one. Each run starts Kes afresh with a profile of its own (no
// saved placement, so the window opens maximised; no start-up dialogs) and watches the screen until the board
// shows. Needs an X display without a window manager (run under Xvfb, for example `xvfb-run -a -s "-screen 0
// 1600x1000x24" build/bin/bench_startup`), and the machine otherwise quiet. KES_BENCH_PROGRAM names another
// build of Kes to time instead of the one beside the benchmark.

namespace fs = std::filesystem;

namespace {

const fs::path KES =
    std::getenv("KES_BENCH_PROGRAM") ? fs::path(std::getenv("KES_BENCH_PROGRAM")) : fs::path(KES_PROGRAM_DIR) / "kes";
constexpr auto GIVE_UP = std::chrono::seconds(30);

struct Profile {
    fs::path folder;
    explicit Profile(int hashMegabytes)
        : folder(fs::temp_directory_path() / ("kes-bench-startup-" + std::to_string(::getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(folder / "Halvard");
        std::ofstream file(folder / "Halvard" / "KESTO.conf");
        file << "[General]\nHash=" << (hashMegabytes ? 0 : 1) << "\nHSz=" << hashMegabytes
             << "\n[User]\nNoAsk=1\n[Tip]\nStartUp=0\n";
    }
    ~Profile() {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

// Whether the row of pixels across the left half of the screen's middle is mostly the board's beige (the window
// maximised, the board to the left of the panes).
bool BoardShows(Display *display) {
    const Window root = DefaultRootWindow(display);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const int left = width / 5, span = width / 4;
    XImage *image = XGetImage(display, root, left, height / 2, static_cast<unsigned>(span), 1, AllPlanes, ZPixmap);
    if (!image) return false;
    int board = 0;
    for (int x = 0; x < span; ++x) {
        const unsigned long pixel = XGetPixel(image, x, 0);
        const int red = static_cast<int>((pixel & image->red_mask) >> 16);
        const int blue = static_cast<int>(pixel & image->blue_mask);
        board += red > 150 && red - blue > 20;
    }
    XDestroyImage(image);
    return board > span / 2;
}

// Starts Kes on the profile; answers the milliseconds until its board shows, or a negative number when it does
// not show in time.
double TimeToBoard(Display *display, const Profile &profile) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_CONFIG_HOME", profile.folder.c_str(), 1);
        execl(KES.c_str(), KES.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    if (child < 0) return -1;
    double milliseconds = -1;
    while (std::chrono::steady_clock::now() - start < GIVE_UP) {
        if (BoardShows(display)) {
            milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The screen is black again before the next run (without a window manager nothing else paints it).
    const Window root = DefaultRootWindow(display);
    XClearWindow(display, root);
    XSync(display, False);
    const auto cleared = std::chrono::steady_clock::now();
    while (BoardShows(display) && std::chrono::steady_clock::now() - cleared < GIVE_UP)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return milliseconds;
}

void FirstPaintedWindow(benchmark::State &state, int hashMegabytes) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display");
        return;
    }
    if (!fs::exists(KES)) {
        state.SkipWithError("kes is not built");
        XCloseDisplay(display);
        return;
    }
    const Profile profile(hashMegabytes);
    // One start unmeasured, so that the program's files are read from the file cache in every measured one.
    TimeToBoard(display, profile);
    for (auto _ : state) {
        const double milliseconds = TimeToBoard(display, profile);
        if (milliseconds < 0) {
            state.SkipWithError("the board did not show");
            break;
        }
        state.SetIterationTime(milliseconds / 1000);
    }
    XCloseDisplay(display);
}

// 0: the automatic size, Kes's default (1024 MB on any machine with 2 GB or more).
BENCHMARK_CAPTURE(FirstPaintedWindow, DefaultHash, 0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK_CAPTURE(FirstPaintedWindow, 16MB, 16)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

} // namespace
