/*
 * Checks the opening-name lookup. GetOpeningIndex maps a 64-bit position key to an index or -1.
 * GetOpeningName takes the same key split into low and high words and must agree with
 * GetOpeningNameByIndex for that index. Keys are checked directly, and also by playing from-to
 * move sequences from the initial setup with CPosition and looking up the resulting positionKey.
 */
#include "engine/OpeningNames.h"

#include "engine/Position.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Mirror-image positions share an index: the keys of the boards after 64-67 and 70-67 both give 7.
// A key that differs in one low or one high bit gives -1, so matching is exact on both words.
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
        // For -1 the by-index lookup gives nullptr, so the split-word lookup must give nullptr
        // too.
        const char *name = GetOpeningName(static_cast<uint32_t>(c.key), static_cast<uint32_t>(c.key >> 32));
        EXPECT_EQ(name, GetOpeningNameByIndex(c.index));
    }
}

// Indices 0 to 40 have names; 41, 511 and -1 give nullptr.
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

// Each sequence of from-to moves from the initial setup reaches the named position.
TEST(OpeningNames, MoveSequencesReachTheirNames) {
    struct Case {
        std::vector<std::pair<int, int>> moves;
        int index;
    } cases[] = {
        {{}, -1},
        {{{56, 47}}, 0},
        {{{60, 51}, {25, 24}}, 1},
        {{{56, 47}, {7, 24}}, 2},
        {{{60, 51}, {29, 38}}, 3},
        {{{56, 47}, {2, 22}}, 4},
        {{{56, 47}, {6, 22}}, 5},
        {{{82, 65}}, 6},
        {{{88, 69}}, 6},
        {{{70, 67}}, 7},
        {{{64, 67}}, 7},
        {{{70, 67}, {1, 20}, {88, 69}, {7, 24}}, 8},
        {{{64, 67}, {1, 18}, {82, 65}, {7, 24}}, 13},
        {{{70, 67}, {8, 17}, {88, 69}, {1, 20}}, 14},
        {{{64, 67}, {19, 28}}, 24},
        {{{70, 67}, {25, 22}}, 25},
        {{{70, 67}, {19, 22}}, 26},
        {{{64, 67}, {25, 22}}, 26},
        {{{64, 68}}, 27},
        {{{64, 66}}, 28},
        {{{70, 65}}, 29},
        {{{64, 63}}, 30},
        {{{83, 67}}, 31},
        {{{87, 67}, {6, 22}}, 32},
        {{{83, 67}, {6, 22}}, 33},
        {{{83, 67}, {19, 21}}, 34},
        {{{87, 67}, {25, 21}}, 35},
        {{{87, 67}, {25, 22}}, 36},
        {{{84, 76}}, 37},
        {{{88, 71}}, 38},
        {{{70, 52}}, 39},
        {{{54, 45}}, 40},
        {{{70, 67}, {19, 22}, {81, 72}}, -1},
    };
    // One heap-allocated position is reset with SetInitialPosition before each sequence.
    auto position = std::make_unique<CPosition>();
    for (const Case &c : cases) {
        position->SetInitialPosition();
        std::string line;
        for (const auto &[from, to] : c.moves) {
            line += std::to_string(from) + "-" + std::to_string(to) + " ";
            ASSERT_TRUE(position->IsPseudoLegalMove(from, to, position->sideToMove)) << line;
            ASSERT_TRUE(position->MakeMove(MakeMoveCode(from, to))) << line;
            // MakeMove does not switch sides, so the test swaps the side words itself before the
            // next move is checked for the side to move.
            position->sideToMove = OtherSide(position->sideToMove);
            position->otherSide = OtherSide(position->otherSide);
        }
        // The last sequence adds one move to a position named 26 and expects -1: only the listed
        // positions have names.
        EXPECT_EQ(GetOpeningIndex(position->positionKey), c.index) << line;
    }
}

} // namespace
