#pragma once

#include <functional>
#include <string>

namespace kes {

// The folder rules: Windows paths ("C:\games\new", a drive letter, a colon and a backslash first) or POSIX
// paths ("/home/user/games", absolute from "/"). In both, every folder name is checked: not empty, no leading
// or trailing blank or tab, none of  " * / : < > ? \ |  and no control character; no separator at the end.
// Windows names also may not begin or end with a full stop; POSIX names may (hidden folders begin with one)
// but may not be "." or "..".
enum class PathRules { Windows, Posix };

#ifdef _WIN32
constexpr PathRules NATIVE_PATH_RULES = PathRules::Windows;
#else
constexpr PathRules NATIVE_PATH_RULES = PathRules::Posix;
#endif

constexpr int PATH_OK = 0;
constexpr int PATH_DECLINED = -1;
constexpr int PATH_INVALID = 1;
constexpr int PATH_NOT_CREATED = 2;

bool IsValidFolderName(const std::string &name, PathRules rules);

// PATH_OK or PATH_INVALID; with `create`, each missing level is created in turn and PATH_NOT_CREATED is the
// answer when one cannot be.
int CheckPath(const std::string &path, bool create, PathRules rules = NATIVE_PATH_RULES);

// The folder check of the folder chooser and the database tools: PATH_OK when the folder exists or was
// created, PATH_DECLINED when the user said no to creating it, PATH_INVALID or PATH_NOT_CREATED after the
// message. `ask` puts a yes/no question, `warn` shows a message.
struct FolderCheckUi {
    std::function<bool(const std::string &question)> ask;
    std::function<void(const std::string &message)> warn;
};
int CheckFolder(const std::string &path, const FolderCheckUi &ui, PathRules rules = NATIVE_PATH_RULES);

} // namespace kes
