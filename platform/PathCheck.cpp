/*
 * Checks folder paths as text under Windows or POSIX rules, and can create them level by level.
 * CheckPath splits the path at each separator after its root and checks every name. Only after all
 * names pass does it make each missing prefix in turn. CheckFolder runs a pass that never creates,
 * asks through the caller's callback, runs a second pass that creates, and warns through the other
 * callback on failure.
 */
#include "platform/PathCheck.h"

#include "platform/SystemCalls.h"

#include <filesystem>
#include <system_error>

namespace kes {

namespace {

bool IsFolder(const std::string &path) {
    std::error_code ec;
    return std::filesystem::is_directory(PathFromUtf8(path), ec);
}

// One level: an existing folder is fine, else it is made and must then exist.
bool MakeLevel(const std::string &path) {
    std::error_code ec;
    if (IsFolder(path)) return true;
    std::filesystem::create_directory(PathFromUtf8(path), ec);
    // Existence is asked again rather than trusting create_directory's result, so a folder that
    // appeared meanwhile still counts as made.
    return IsFolder(path);
}

} // namespace

bool IsValidFolderName(const std::string &name, PathRules rules) {
    if (name.empty()) return false;
    auto isEdge = [rules](char c) { return c == ' ' || c == '\t' || (c == '.' && rules == PathRules::Windows); };
    if (isEdge(name.front()) || isEdge(name.back())) return false;
    if (rules == PathRules::Posix && (name == "." || name == "..")) return false;
    // Bytes are read unsigned, so UTF-8 bytes of 0x80 and up pass and only ASCII control
    // characters are refused.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        switch (c) {
        case '"':
        case '*':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '\\':
        case '|':
            return false;
        default:
            break;
        }
    }
    return true;
}

int CheckPath(const std::string &path, bool create, PathRules rules) {
    const char separator = rules == PathRules::Windows ? '\\' : '/';
    std::string::size_type start;
    if (rules == PathRules::Windows) {
        if (path.size() < 3) return PATH_INVALID;
        const char drive = path[0];
        const bool letter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
        if (!letter || path[1] != ':' || path[2] != '\\') return PATH_INVALID;
        start = 3;
    } else {
        if (path.empty() || path[0] != '/') return PATH_INVALID;
        start = 1;
    }
    if (path.size() == start) {
        // The root.
        if (!create) return PATH_OK;
        return IsFolder(path) ? PATH_OK : PATH_NOT_CREATED;
    }
    if (path.back() == separator) return PATH_INVALID;
    // Every name is checked before anything is created.
    for (std::string::size_type at = start; at <= path.size();) {
        std::string::size_type end = path.find(separator, at);
        if (end == std::string::npos) end = path.size();
        if (!IsValidFolderName(path.substr(at, end - at), rules)) return PATH_INVALID;
        at = end + 1;
    }
    if (!create) return PATH_OK;
    // The root itself is never created. For "C:\games\new", the levels made are "C:\games" and
    // then "C:\games\new".
    if (!IsFolder(path.substr(0, start))) return PATH_NOT_CREATED;
    for (std::string::size_type at = start; at <= path.size();) {
        std::string::size_type end = path.find(separator, at);
        if (end == std::string::npos) end = path.size();
        if (!MakeLevel(path.substr(0, end))) return PATH_NOT_CREATED;
        at = end + 1;
    }
    return PATH_OK;
}

int CheckFolder(const std::string &path, const FolderCheckUi &ui, PathRules rules) {
    int result = CheckPath(path, false, rules);
    if (result == PATH_OK) {
        // A valid path says nothing of existence, so the folder is looked up here. Without an ask
        // callback, the answer is a decline.
        if (IsFolder(path)) return PATH_OK;
        const std::string question =
            "The folder:\n\n" + path + "\n\ndoes not exist. Do you want the folder to be created?";
        if (!ui.ask || !ui.ask(question)) return PATH_DECLINED;
        result = CheckPath(path, true, rules);
        if (result == PATH_OK) return PATH_OK;
    }
    if (ui.warn) {
        if (result == PATH_INVALID)
            ui.warn("The folder:\n\n" + path + "\n\nis invalid. Please reenter.");
        else
            ui.warn("The folder:\n\n" + path + "\n\ncan not be created. Please double check.");
    }
    return result;
}

} // namespace kes
