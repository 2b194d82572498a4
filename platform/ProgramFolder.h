#pragma once

#include <filesystem>
#include <string>

namespace kes {

// The folder of the running executable, with a trailing separator.
const std::string &ProgramFolder();

// Where a shipped data file lives: the program folder, or, when it lacks the file, the installed data folder.
// Answers the program-folder path when neither has it, so callers report the name the user expects.
std::filesystem::path DataFilePath(const std::string &name);

} // namespace kes
