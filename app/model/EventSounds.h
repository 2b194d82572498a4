#pragma once

#include "platform/SoundBackend.h"

#include <filesystem>
#include <string>

// The event sounds: events 1-13 (the move sounds of the game flow, 13 the error sound) and their ".wav" files
// in the folder "sound" of the program folder.

// The file of an event, or an empty text for an event without one (12, and anything outside 1-13).
std::string SoundFileName(int event);

// Plays an event's sound through the back end: nothing when the sound is off ("Snd"), for an event without a
// file, or when its file is missing.
void PlaySoundEvent(int event, bool soundOn, const std::filesystem::path &soundFolder, ISoundBackend &backend);
