// Entry of the GUI test program: a wx application without a main window, then the test cases. Listing the
// tests (CTest's discovery at build time) needs no display, so wx is started only for a real run.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <cstring>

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

int main(int argc, char **argv) {
    // InitGoogleTest takes its own flags out of argv, so ask first.
    const bool listingOnly = IsListingOnly(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (listingOnly)
        return RUN_ALL_TESTS();
    wxApp::SetInstance(new CGuiTestApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "wxWidgets could not start (no display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
