// Every threaded test runs under a deadline: a test that hangs fails with its name instead of stalling the run.
#include "tests/support/Deadline.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::chrono::seconds TEST_DEADLINE{300};

class DeadlineListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &info) override {
        deadline = std::make_unique<kes::test::Deadline>(
            TEST_DEADLINE, std::string("the test ") + info.test_suite_name() + "." + info.name());
    }
    void OnTestEnd(const ::testing::TestInfo &) override { deadline.reset(); }

    std::unique_ptr<kes::test::Deadline> deadline;
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DeadlineListener);
    return true;
}();

} // namespace
