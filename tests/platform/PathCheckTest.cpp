#include "platform/PathCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using kes::PathRules;

namespace {

// The file a path in UTF-8 names, made without the code under test.
fs::path Native(const std::string &utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

struct PathCase {
    const char *path;
    int expected;
};

class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        root = fs::temp_directory_path() /
               ("kes-path-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(root);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A path under the folder in the system's text (UTF-8), its folders apart with the native separator.
    std::string operator/(std::string name) const {
        if (kes::NATIVE_PATH_RULES == PathRules::Windows) std::replace(name.begin(), name.end(), '/', '\\');
        const std::u8string folder = root.u8string();
        return std::string(folder.begin(), folder.end()) + (kes::NATIVE_PATH_RULES == PathRules::Windows ? "\\" : "/") +
               name;
    }
    fs::path root;
};

} // namespace

TEST(CheckPath, WindowsRulesWhenOnlyChecking) {
    const std::vector<PathCase> cases = {
        {"C:\\", kes::PATH_OK},                // a drive root
        {"c:\\games", kes::PATH_OK},           // lower-case drive
        {"C:\\games\\v1.2\\new", kes::PATH_OK}, // a full stop inside a name
        {"C:", kes::PATH_INVALID},              // letter and colon alone
        {"", kes::PATH_INVALID},
        {"C:/games", kes::PATH_INVALID},        // no backslash after the colon
        {"1:\\games", kes::PATH_INVALID},       // no letter
        {"\\\\server\\share", kes::PATH_INVALID},
        {"C:\\games\\", kes::PATH_INVALID},     // separator at the end
        {"C:\\games\\\\new", kes::PATH_INVALID}, // an empty name
        {"C:\\ games", kes::PATH_INVALID},      // leading blank
        {"C:\\games.", kes::PATH_INVALID},      // trailing full stop
        {"C:\\.games", kes::PATH_INVALID},      // leading full stop
        {"C:\\games\t", kes::PATH_INVALID},     // trailing tab
        {"C:\\ga\"mes", kes::PATH_INVALID}, {"C:\\ga*mes", kes::PATH_INVALID}, {"C:\\ga/mes", kes::PATH_INVALID},
        {"C:\\ga:mes", kes::PATH_INVALID},  {"C:\\ga<mes", kes::PATH_INVALID}, {"C:\\ga>mes", kes::PATH_INVALID},
        {"C:\\ga?mes", kes::PATH_INVALID},  {"C:\\ga|mes", kes::PATH_INVALID},
    };
    for (const PathCase &c : cases)
        EXPECT_EQ(kes::CheckPath(c.path, false, PathRules::Windows), c.expected) << '"' << c.path << '"';
    // Creating under a drive that does not exist here.
    EXPECT_EQ(kes::CheckPath("Q:\\games", true, PathRules::Windows), kes::PATH_NOT_CREATED);
}

TEST(CheckPath, PosixRulesWhenOnlyChecking) {
    const std::vector<PathCase> cases = {
        {"/", kes::PATH_OK},
        {"/home/user/Games", kes::PATH_OK},
        {"/home/user/.local/share/kes", kes::PATH_OK}, // hidden folders
        {"/home/user/v1.2", kes::PATH_OK},
        {"/home/user/ends.", kes::PATH_OK},
        {"", kes::PATH_INVALID},
        {"games", kes::PATH_INVALID},                  // relative
        {"C:\\games", kes::PATH_INVALID},              // a Windows path
        {"/home/user/", kes::PATH_INVALID},            // separator at the end
        {"/home//user", kes::PATH_INVALID},            // an empty name
        {"/home/./user", kes::PATH_INVALID},
        {"/home/../etc", kes::PATH_INVALID},
        {"/home/ user", kes::PATH_INVALID},
        {"/home/user ", kes::PATH_INVALID},
        {"/home/us\\er", kes::PATH_INVALID},
        {"/home/us:er", kes::PATH_INVALID},
        {"/home/us\ner", kes::PATH_INVALID},           // a control character
    };
    for (const PathCase &c : cases)
        EXPECT_EQ(kes::CheckPath(c.path, false, PathRules::Posix), c.expected) << '"' << c.path << '"';
}

TEST(CheckPath, NativeRulesCreateEachLevel) {
    TempFolder temp;
    // A level with a Chinese name is made under that name (UTF-8 in the system's text).
    const std::string deep = temp / "a/\xe6\xa3\x8b/c";
    EXPECT_EQ(kes::CheckPath(deep, true, kes::NATIVE_PATH_RULES), kes::PATH_OK);
    EXPECT_TRUE(fs::is_directory(Native(deep)));
    EXPECT_EQ(kes::CheckPath(deep, true, kes::NATIVE_PATH_RULES), kes::PATH_OK) << "existing levels are fine";
    // An invalid name further down creates nothing at all.
    EXPECT_EQ(kes::CheckPath(temp / "x/y?/z", true, kes::NATIVE_PATH_RULES), kes::PATH_INVALID);
    EXPECT_FALSE(fs::exists(temp / "x"));
    // A file where a folder should be.
    std::ofstream(temp / "file") << "x";
    EXPECT_EQ(kes::CheckPath(temp / "file/sub", true, kes::NATIVE_PATH_RULES), kes::PATH_NOT_CREATED);
}

TEST(CheckFolder, AsksBeforeCreatingAndReportsFailures) {
    TempFolder temp;
    std::vector<std::string> questions, warnings;
    bool answer = false;
    const kes::FolderCheckUi ui{[&](const std::string &q) {
                                    questions.push_back(q);
                                    return answer;
                                },
                                [&](const std::string &w) { warnings.push_back(w); }};
    // An existing folder: no question.
    EXPECT_EQ(kes::CheckFolder(temp.root.string(), ui, kes::NATIVE_PATH_RULES), kes::PATH_OK);
    EXPECT_TRUE(questions.empty());
    // A missing one: asked; No gives -1 without a message and creates nothing.
    const std::string missing = temp / "new";
    EXPECT_EQ(kes::CheckFolder(missing, ui, kes::NATIVE_PATH_RULES), kes::PATH_DECLINED);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "The folder:\n\n" + missing + "\n\ndoes not exist. Do you want the folder to be created?");
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(fs::exists(Native(missing)));
    answer = true;
    EXPECT_EQ(kes::CheckFolder(missing, ui, kes::NATIVE_PATH_RULES), kes::PATH_OK);
    EXPECT_TRUE(fs::is_directory(Native(missing)));
    // Invalid: the message, no question.
    questions.clear();
    EXPECT_EQ(kes::CheckFolder(temp / "bad?", ui, kes::NATIVE_PATH_RULES), kes::PATH_INVALID);
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "The folder:\n\n" + (temp / "bad?") + "\n\nis invalid. Please reenter.");
    // Cannot be created: asked, then the message.
    std::ofstream(temp / "file") << "x";
    EXPECT_EQ(kes::CheckFolder(temp / "file/sub", ui, kes::NATIVE_PATH_RULES), kes::PATH_NOT_CREATED);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1], "The folder:\n\n" + (temp / "file/sub") + "\n\ncan not be created. Please double check.");
}
