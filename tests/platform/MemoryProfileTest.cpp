/*
 * Checks an in-memory profile that stores each value under a section and an entry name, keeping
 * the type it was written with: integer, string or binary block. GetInt and GetString return the
 * caller's default when the entry is missing or holds another type, and GetBinary returns an empty
 * optional instead. Writing an entry again replaces both its value and its type, and Size counts
 * entries across all sections.
 */
#include "platform/MemoryProfile.h"

#include <gtest/gtest.h>

using kes::MemoryProfile;

TEST(MemoryProfile, MissingEntriesAnswerTheDefault) {
    MemoryProfile profile;
    EXPECT_EQ(profile.GetInt("General", "LimT", 10), 10);
    EXPECT_EQ(profile.GetString("General", "RFoN", "Arial"), "Arial");
    EXPECT_FALSE(profile.GetBinary("Frame", "Place").has_value());
}

TEST(MemoryProfile, ValuesComeBackAsWritten) {
    MemoryProfile profile;
    const std::vector<std::uint8_t> bytes{0, 1, 255, 0};
    profile.WriteInt("General", "LimT", -7);
    // The explicit length of three keeps the embedded zero byte in the value, so the read back
    // proves that strings keep bytes past a zero.
    profile.WriteString("General", "Auth", std::string("a\0b", 3));
    profile.WriteBinary("Frame", "Place", bytes);
    profile.WriteBinary("Frame", "Empty", {});
    EXPECT_EQ(profile.GetInt("General", "LimT", 10), -7);
    EXPECT_EQ(profile.GetString("General", "Auth", ""), std::string("a\0b", 3));
    EXPECT_EQ(profile.GetBinary("Frame", "Place"), bytes);
    ASSERT_TRUE(profile.GetBinary("Frame", "Empty").has_value()); // an empty block is not a missing one
    EXPECT_TRUE(profile.GetBinary("Frame", "Empty")->empty());
}

TEST(MemoryProfile, SectionsAndEntriesAreDistinctAndCaseSensitive) {
    MemoryProfile profile;
    profile.WriteString("General", "Name", "general");
    profile.WriteString("DB", "Name", "db");
    EXPECT_EQ(profile.GetString("General", "Name", ""), "general");
    EXPECT_EQ(profile.GetString("DB", "Name", ""), "db");
    EXPECT_EQ(profile.GetString("DB", "name", "none"), "none");
    // The same entry name in two sections counts as two entries, and the failed lookup of "name"
    // added none.
    EXPECT_EQ(profile.Size(), 2u);
}

TEST(MemoryProfile, AValueOfTheWrongTypeReadsAsTheDefault) {
    MemoryProfile profile;
    profile.WriteString("General", "Nota", "12");
    profile.WriteInt("General", "S0", 5);
    profile.WriteBinary("General", "RFoN", {'A'});
    EXPECT_EQ(profile.GetInt("General", "Nota", 0), 0);
    EXPECT_EQ(profile.GetString("General", "S0", "R"), "R");
    EXPECT_EQ(profile.GetString("General", "RFoN", "Arial"), "Arial");
    EXPECT_FALSE(profile.GetBinary("General", "Nota").has_value());

    // Writing again replaces the value and its type.
    profile.WriteInt("General", "Nota", 3);
    EXPECT_EQ(profile.GetInt("General", "Nota", 0), 3);
    EXPECT_EQ(profile.GetString("General", "Nota", "x"), "x");
    EXPECT_TRUE(profile.Remove("General", "Nota"));
    EXPECT_EQ(profile.Find("General", "Nota"), nullptr);
}
