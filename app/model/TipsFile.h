#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kes {
class IProfile;
}

// The tips file "KestoTip.tip": the kind tag 5797, then an archive string array (a 16-bit count, or 65535 and
// a 32-bit count, then each tip as an archive string).
constexpr uint32_t TIPS_FILE_TAG = 5797;
constexpr const char *TIPS_FILE_NAME = "KestoTip.tip";
// Bounds on what the reader accepts: a tips file is small text.
constexpr std::size_t TIPS_FILE_MAX_BYTES = 1 << 20;
constexpr std::size_t TIP_MAX_LENGTH = 16 * 1024;

// Reads the tips; false with the reason for a foreign, damaged or oversized file (the tips are then empty).
bool ReadTips(std::span<const uint8_t> bytes, std::vector<std::string> &tips, std::string &error);
// The file form of the tips (used by the generator and the tests).
std::vector<uint8_t> WriteTips(const std::vector<std::string> &tips);

// The Tip of the Day's state: the tips, whether they are shown at start-up ("StartUp" of section "Tip", above 0
// meaning not) and the index of the next tip ("FilePos").
class CTipBook {
public:
    // Reads "StartUp" and "FilePos", loads the tips and takes the first tip to show.
    CTipBook(const kes::IProfile &profile, const std::filesystem::path &file);

    bool IsUsable() const { return !tips.empty(); }
    const std::string &CurrentTip() const { return current; }
    // The next tip, wrapping to the first after the last.
    void NextTip();
    int NextIndex() const { return index; }
    bool ShowAtStartUp() const { return showAtStartUp; }

    // "StartUp" from the check box (on Close); "FilePos" when tips were loaded (when the dialog goes).
    static void StoreShowAtStartUp(kes::IProfile &profile, bool show);
    void StorePosition(kes::IProfile &profile) const;

private:
    std::vector<std::string> tips;
    std::string current;
    int index = 0;
    bool showAtStartUp = true;
};

// The text shown when the tips cannot be read.
constexpr const char *TIPS_MISSING_TEXT = "Tips file does not exist in the prescribed directory";
