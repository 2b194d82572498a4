#pragma once

// The toolkit's complaints in the GUI tests: every warning or critical message that GTK, GDK, GLib or another
// library logs through GLib, and the bugs that pixman reports on the standard error (a rectangle of negative
// size handed down by a window given less than its least size). The GUI test program fails each test with the
// complaints made while it ran.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace guitest {

// Starts listening, once, before the toolkit starts: the standard error still shows all it did.
void WatchToolkitComplaints();
// The complaints made since the last call, each "domain-LEVEL: message"; they are forgotten here.
std::vector<std::string> TakeToolkitComplaints();
// Gives the standard error back (before the program exits).
void StopWatchingToolkitComplaints();

// Fails each test with the complaints made while it ran (those made as the toolkit started are the program's,
// taken before the first test). Put it before the printer of the results, so that the failure is printed with
// the test.
class ToolkitComplaintListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo &) override;
};

} // namespace guitest
