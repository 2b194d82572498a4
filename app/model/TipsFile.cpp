/*
 * Reads and writes the binary tips file and keeps the Tip of the Day's place in it. ReadTips
 * checks the tag, the count and each tip's length, and fills the output only when the whole file
 * parses; WriteTips produces the same form. CTipBook loads through ReadSmallFile and ReadTips, and
 * NextTip advances an index that StorePosition saves as "FilePos".
 */
#include "app/model/TipsFile.h"

#include "platform/BinaryReader.h"
#include "platform/BinaryWriter.h"
#include "platform/FileIo.h"
#include "platform/Profile.h"

namespace {

const char *const TIP_SECTION = "Tip";

// Reads at most `limit` bytes; a larger file, a folder, a pipe or a device is refused without blocking (the file
// opened is looked at, not its path before).
bool ReadSmallFile(const std::filesystem::path &path, std::size_t limit, std::vector<uint8_t> &bytes,
                   std::string &error) {
    std::error_code ec;
    // Checking first gives a missing file its own message; an error from exists is also reported
    // as missing.
    if (!std::filesystem::exists(path, ec)) {
        error = "The tips file does not exist.";
        return false;
    }
    std::string why;
    if (kes::ReadFileBytes(path, bytes, why, limit)) return true;
    error = "The tips file cannot be read: " + why + ".";
    return false;
}

} // namespace

bool ReadTips(std::span<const uint8_t> bytes, std::vector<std::string> &tips, std::string &error) {
    tips.clear();
    if (bytes.size() > TIPS_FILE_MAX_BYTES) {
        error = "The tips file is too large.";
        return false;
    }
    kes::BinaryReader in(bytes);
    uint32_t tag = 0;
    if (!in.ReadU32(tag) || tag != TIPS_FILE_TAG) {
        error = "The file is no tips file.";
        return false;
    }
    uint16_t shortCount = 0;
    uint32_t count = 0;
    if (!in.ReadU16(shortCount)) {
        error = "The tips file is cut short.";
        return false;
    }
    count = shortCount;
    // 65535 is the escape that says a 32-bit count follows, so a 16-bit count is at most 65534.
    if (shortCount == 0xFFFF && !in.ReadU32(count)) {
        error = "The tips file is cut short.";
        return false;
    }
    // Every tip takes at least its length byte.
    if (count > in.Remaining()) {
        error = "The tips file is damaged: it counts more tips than it holds.";
        return false;
    }
    // Tips are gathered in a local vector so that `tips` stays empty, as cleared above, whenever a
    // later tip fails.
    std::vector<std::string> read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::string tip;
        if (!in.ReadArchiveString(tip)) {
            error = "The tips file is damaged: tip " + std::to_string(i + 1) + " is cut short.";
            return false;
        }
        if (tip.size() > TIP_MAX_LENGTH) {
            error = "The tips file is damaged: tip " + std::to_string(i + 1) + " is too long.";
            return false;
        }
        read.push_back(std::move(tip));
    }
    tips = std::move(read);
    return true;
}

std::vector<uint8_t> WriteTips(const std::vector<std::string> &tips) {
    kes::BinaryWriter out;
    out.WriteU32(TIPS_FILE_TAG);
    // A count of exactly 65535 already needs the escape, or the reader would expect a 32-bit count
    // after it.
    if (tips.size() < 0xFFFF) {
        out.WriteU16(static_cast<uint16_t>(tips.size()));
    } else {
        out.WriteU16(0xFFFF);
        out.WriteU32(static_cast<uint32_t>(tips.size()));
    }
    for (const std::string &tip : tips)
        out.WriteArchiveString(tip);
    return out.Take();
}

CTipBook::CTipBook(const kes::IProfile &profile, const std::filesystem::path &file) {
    // A missing, zero or negative "StartUp" means show; only a value above 0 hides the tips.
    showAtStartUp = profile.GetInt(TIP_SECTION, "StartUp", 0) <= 0;
    index = profile.GetInt(TIP_SECTION, "FilePos", 0);
    std::vector<uint8_t> bytes;
    std::string error;
    // An empty but valid tips file is handled like an unreadable one.
    if (ReadSmallFile(file, TIPS_FILE_MAX_BYTES, bytes, error) && ReadTips(bytes, tips, error) && !tips.empty()) {
        NextTip();
    } else {
        tips.clear();
        current = TIPS_MISSING_TEXT;
    }
}

void CTipBook::NextTip() {
    if (tips.empty()) return;
    // A stored index outside the tips restarts at the first: with 10 tips, index 10 (after the
    // last) or a stale 12 both become 0.
    if (index < 0 || index >= static_cast<int>(tips.size())) index = 0;
    current = tips[static_cast<std::size_t>(index)];
    ++index;
}

void CTipBook::StoreShowAtStartUp(kes::IProfile &profile, bool show) {
    profile.WriteInt(TIP_SECTION, "StartUp", show ? 0 : 1);
}

void CTipBook::StorePosition(kes::IProfile &profile) const {
    // Nothing is written when no tips were loaded, so a missing file leaves the stored position as
    // it was.
    if (!tips.empty()) profile.WriteInt(TIP_SECTION, "FilePos", index);
}
