// Entry of the GUI test program: a wx application without a main window, then the test cases. Listing the
// tests (CTest's discovery at build time) needs no display, so wx is started only for a real run. A warning or
// critical message of the toolkit fails the test that caused it, or the program when no test ran then.
#include "platform/wx/ToolkitStart.h"

#include "tests/support/ToolkitComplaints.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

class CGuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

bool IsListingOnly(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

// Complaints made outside any test: as the toolkit started or as it ended.
bool ReportComplaints(const char *when) {
    const std::vector<std::string> complaints = guitest::TakeToolkitComplaints();
    for (const std::string &complaint : complaints)
        fprintf(stderr, "The toolkit complained %s: %s\n", when, complaint.c_str());
    return !complaints.empty();
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(CGuiTestApp);

// A display under heavy load may refuse a connection for a moment. wx cannot start twice in one process, so
// the program starts itself again, a few times, with a growing pause (about 5 seconds in all).
[[noreturn]] static void StartAgainOrFail(const std::vector<char *> &originalArgv) {
    const char *tries = std::getenv("KES_GUI_START_TRY");
    const int attempt = tries ? std::atoi(tries) : 0;
    if (attempt < 6) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250 * (attempt + 1)));
        setenv("KES_GUI_START_TRY", std::to_string(attempt + 1).c_str(), 1);
        guitest::StopWatchingToolkitComplaints();
        execv("/proc/self/exe", originalArgv.data());
    }
    fprintf(stderr, "wxWidgets could not start (no display?)\n");
    std::exit(1);
}

int main(int argc, char **argv) {
    std::vector<char *> originalArgv(argv, argv + argc);
    originalArgv.push_back(nullptr);
    // InitGoogleTest takes its own flags out of argv, so ask first.
    const bool listingOnly = IsListingOnly(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (listingOnly)
        return RUN_ALL_TESTS();
    guitest::WatchToolkitComplaints();
    ::testing::TestEventListeners &listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener *printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new guitest::ToolkitComplaintListener);
    if (printer) listeners.Append(printer);
    kes::PrepareToolkit();
    wxApp::SetInstance(new CGuiTestApp);
    if (!wxEntryStart(argc, argv)) StartAgainOrFail(originalArgv);
    wxTheApp->CallOnInit();
    const bool startComplained = ReportComplaints("as it started");
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    const bool endComplained = ReportComplaints("as it ended");
    guitest::StopWatchingToolkitComplaints();
    if (startComplained || endComplained) result = 1;
    return result;
}
