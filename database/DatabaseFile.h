#pragma once

#include <string>

// Base of every file object of a game database: a path and a state word.
class CDatabaseFile {
public:
    // Flags of `state` added to the value that SetPath left (1 the file exists, 2 it does not).
    static constexpr unsigned STATE_EXISTS = 1;
    static constexpr unsigned STATE_MISSING = 2;
    static constexpr unsigned STATE_LOAD_TRIED = 4;
    static constexpr unsigned STATE_LOADED = 8;
    static constexpr unsigned STATE_CREATE_TRIED = 16;

    CDatabaseFile() = default;
    virtual ~CDatabaseFile() = default;
    CDatabaseFile(const CDatabaseFile &) = delete;
    CDatabaseFile &operator=(const CDatabaseFile &) = delete;

    int SetPath(const std::string &newPath);
    // Makes an empty file at the path, truncating any file of that name; 1/0.
    virtual int Create();
    virtual void Close();

    static int FileExists(const std::string &name);

    const std::string &GetPath() const { return path; }
    unsigned GetState() const { return state; }

protected:
    unsigned state = 0;
    std::string path;
};
