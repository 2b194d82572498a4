// Entry of the GUI test program: a wx application without a main window, then the test cases. Listing the
// tests (CTest's discovery at build time) needs no display, so wx is started only for a real run.
#include "platform/wx/ToolkitStart.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdlib>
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
    kes::PrepareToolkit();
    wxApp::SetInstance(new CGuiTestApp);
    if (!wxEntryStart(argc, argv)) StartAgainOrFail(originalArgv);
    wxTheApp->CallOnInit();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
