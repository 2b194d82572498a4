/*
 * Maps an event number to its sound file and plays it: PlaySoundEvent looks the name up through
 * SoundFileName, joins it to the sound folder, and hands the path to the back end only when that
 * file exists.
 */
#include "app/model/EventSounds.h"

#include <array>
#include <system_error>

namespace {

// By event, 1-13.
constexpr std::array<const char *, 13> SOUND_FILES = {
    "hmove.wav",  "hcap.wav", "hcheck.wav", "hlost.wav", "hvic.wav",   "cmove.wav", "ccap.wav",
    "ccheck.wav", "clost.wav", "cvic.wav",  "hwrong.wav", "",          "error.wav",
};

} // namespace

std::string SoundFileName(int event) {
    if (event < 1 || event > static_cast<int>(SOUND_FILES.size())) return {};
    // Events count from 1, so event 1 takes index 0.
    return SOUND_FILES[static_cast<std::size_t>(event - 1)];
}

void PlaySoundEvent(int event, bool soundOn, const std::filesystem::path &soundFolder, ISoundBackend &backend) {
    if (!soundOn) return;
    const std::string name = SoundFileName(event);
    if (name.empty()) return;
    const std::filesystem::path file = soundFolder / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    backend.Play(file);
}
