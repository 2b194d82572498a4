#include "engine/OpeningNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(OpeningNames, KeysOfThePartsTableFindTheirNames) {
    struct Case {
        uint64_t key;
        int index;
    } cases[] = {
        {0x747A1E418C53214B, 7},  {0x92943B73A66C23A1, 7},  {0xA454FE98D9EE24D5, 6},  {0x52D7C9C2E15C1EAE, 6},
        {0xE89178E91220BD02, 0},  {0x594A38CB7078D655, 0},  {0xDA878A0A8523067D, 11}, {0x0B57881C7DBFD8BA, 21},
        {0x5AD73D6158863428, 40}, {0xC5DE650242E99A5B, 40}, {0x3A4BA1568AD08F55, -1}, {0, -1},
        {0x747A1E418C53214C, -1}, {0x747A1E408C53214B, -1}, {0xFFFFFFFFFFFFFFFF, -1}, {0x7FFFFFFFFFFFFFFF, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetOpeningIndex(c.key), c.index) << std::hex << c.key;
        const char *name = GetOpeningName(static_cast<uint32_t>(c.key), static_cast<uint32_t>(c.key >> 32));
        EXPECT_EQ(name, GetOpeningNameByIndex(c.index));
    }
}

TEST(OpeningNames, NamesByIndex) {
    EXPECT_STREQ(GetOpeningNameByIndex(0), "Angel's Guide [Pawn Opening]");
    EXPECT_STREQ(GetOpeningNameByIndex(7), "CC [Central Cannon] Opening");
    EXPECT_STREQ(GetOpeningNameByIndex(15), "CC & Pseudo Two Horse' Defence");
    EXPECT_STREQ(GetOpeningNameByIndex(35), "Elephant vs Long Canon");
    EXPECT_STREQ(GetOpeningNameByIndex(40), "Side Pawn Opening");
    EXPECT_EQ(GetOpeningNameByIndex(41), nullptr);
    EXPECT_EQ(GetOpeningNameByIndex(511), nullptr);
    EXPECT_EQ(GetOpeningNameByIndex(-1), nullptr);
}

} // namespace
