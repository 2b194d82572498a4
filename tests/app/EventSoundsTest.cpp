/*
 * Tests the event-sound model and the game-over presentation against fixed tables. A recording
 * fake back end takes the player's place, so the files PlaySoundEvent passes on can be checked
 * without any sound.
 */
#include "app/model/EventSounds.h"
#include "app/model/GameOverText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Keeps every path it is asked to play, in call order.
struct FakeBackend : ISoundBackend {
    std::vector<fs::path> played;
    void Play(const fs::path &file) override { played.push_back(file); }
};

} // namespace

TEST(EventSounds, MappingTable) {
    // Events 0, 12, 14 and -1 have no file name, as their empty entries show.
    const std::vector<std::pair<int, const char *>> table = {
        {0, ""},           {1, "hmove.wav"},   {2, "hcap.wav"},   {3, "hcheck.wav"}, {4, "hlost.wav"},
        {5, "hvic.wav"},   {6, "cmove.wav"},   {7, "ccap.wav"},   {8, "ccheck.wav"}, {9, "clost.wav"},
        {10, "cvic.wav"},  {11, "hwrong.wav"}, {12, ""},          {13, "error.wav"}, {14, ""},
        {-1, ""},
    };
    for (const auto &[event, file] : table) EXPECT_EQ(SoundFileName(event), file) << "event " << event;
}

TEST(EventSounds, PlaysOnlyWhenOnAndTheFileExists) {
    // The process id keeps the folders of concurrent test runs apart.
    const fs::path folder = fs::temp_directory_path() / ("kes-sound-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "hmove.wav") << "RIFF";
    std::ofstream(folder / "error.wav") << "RIFF";
    FakeBackend backend;
    // With sound off, even the error event 13 plays nothing.
    PlaySoundEvent(1, false, folder, backend);
    PlaySoundEvent(13, false, folder, backend);
    EXPECT_TRUE(backend.played.empty()) << "\"Snd\" off plays nothing, errors included";
    PlaySoundEvent(12, true, folder, backend);  // no file for the event
    PlaySoundEvent(2, true, folder, backend);   // file missing
    // A folder that does not exist plays nothing either.
    PlaySoundEvent(1, true, folder / "none", backend);
    EXPECT_TRUE(backend.played.empty());
    PlaySoundEvent(1, true, folder, backend);
    PlaySoundEvent(13, true, folder, backend);
    // Only calls with sound on, an event with a name and an existing file reach the back end, in
    // call order.
    EXPECT_EQ(backend.played, (std::vector<fs::path>{folder / "hmove.wav", folder / "error.wav"}));
    fs::remove_all(folder);
}

TEST(EventSounds, ShippedFilesExistForEveryEventWithAName) {
    // Checks the sound folder in the source tree for every named event from 1 to 13.
    const fs::path folder = fs::path(KES_SOURCE_DIR) / "resources/data/sound";
    for (int event = 1; event <= 13; ++event) {
        const std::string name = SoundFileName(event);
        if (!name.empty()) {
            EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
        }
    }
}

TEST(GameOverText, PresentationTable) {
    struct Case {
        int code;
        const char *text;
        uint32_t colour;
        int icon;
        bool drawIcon;
    };
    // Code 24 alone shows the draw icon, its text led by two spaces; codes 16 and 8 differ only in
    // colour and winner icon.
    for (const Case &c : {Case{16, "Victorious", 0x0000FF, GAME_OVER_ICON_RED, false},
                          Case{8, "Victorious", 0xFF0000, GAME_OVER_ICON_BLACK, false},
                          Case{24, "  Draw", 0xFF0000, GAME_OVER_ICON_BLACK, true}}) {
        const GameOverLook look = GameOverPresentation(c.code);
        EXPECT_EQ(look.text, c.text) << c.code;
        EXPECT_EQ(look.colour, c.colour) << c.code;
        EXPECT_EQ(look.winnerIcon, c.icon) << c.code;
        EXPECT_EQ(look.showDrawIcon, c.drawIcon) << c.code;
    }
}
