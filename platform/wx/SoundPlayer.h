#pragma once

#include "platform/SoundBackend.h"

#include <filesystem>

// The sound back end of the desktop: libcanberra, on Windows the system's player (a build with neither is silent). A new sound cuts the one
// playing; without a sound device (or a sound system) nothing plays and nothing is reported.
class CSoundPlayer : public ISoundBackend {
public:
    CSoundPlayer();
    ~CSoundPlayer() override;
    CSoundPlayer(const CSoundPlayer &) = delete;
    CSoundPlayer &operator=(const CSoundPlayer &) = delete;

    void Play(const std::filesystem::path &file) override;

private:
    void *context = nullptr; // ca_context, opened on the first sound
    bool failed = false;
};

// The one player of the program.
CSoundPlayer &TheSoundPlayer();
