#include "platform/SystemMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The advice may back the table with other pages, never with other contents: zero-filled pages stay zero and
// written ones keep what was written, at both ends and across huge-page boundaries.
TEST(SystemMemory, HugePageAdviceKeepsTheContents) {
    const std::size_t bytes = 3 * kes::HUGE_PAGE_BYTES + 4096 + 8;
    std::unique_ptr<uint8_t, decltype(&std::free)> table(static_cast<uint8_t *>(std::calloc(bytes, 1)), &std::free);
    ASSERT_NE(table, nullptr);
    uint8_t *memory = table.get();
    for (std::size_t i = 0; i < bytes; i += 4093)
        memory[i] = static_cast<uint8_t>(i % 251 + 1);
    kes::AdviseHugePages(memory, bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        ASSERT_EQ(memory[i], i % 4093 == 0 ? static_cast<uint8_t>(i % 251 + 1) : 0) << i;
    memory[bytes - 1] = 7; // still writable
    EXPECT_EQ(memory[bytes - 1], 7);
}

TEST(SystemMemory, HugePageAdviceOnSmallOrNoMemoryDoesNothing) {
    kes::AdviseHugePages(nullptr, 0);
    kes::AdviseHugePages(nullptr, 4 * kes::HUGE_PAGE_BYTES);
    uint8_t small[64] = {1, 2, 3};
    kes::AdviseHugePages(small, sizeof(small));
    EXPECT_EQ(small[2], 3);
    EXPECT_GT(kes::TotalPhysicalMemory(), 0u);
}

} // namespace
