#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/weakref.h>

// The display works: a top-level window can be made, shown and destroyed.
TEST(Frame, IsCreatedShownAndDestroyed) {
    wxWeakRef<wxFrame> frame = new wxFrame(nullptr, wxID_ANY, "Kes test", wxDefaultPosition, wxSize(320, 240));
    frame->Show();
    wxTheApp->Yield();
    EXPECT_TRUE(frame->IsShown());
    EXPECT_GT(frame->GetClientSize().GetWidth(), 0);
    frame->Destroy();
    wxTheApp->ProcessIdle(); // deletes the windows pending destruction
    EXPECT_FALSE(frame);
}
