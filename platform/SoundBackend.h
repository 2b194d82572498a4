#pragma once

#include <filesystem>

// Plays sound files. A new sound cuts the one playing; without a sound device it plays nothing, silently.
class ISoundBackend {
public:
    virtual ~ISoundBackend() = default;
    virtual void Play(const std::filesystem::path &file) = 0;
};
