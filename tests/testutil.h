#ifndef TESTS_TESTUTIL_H
#define TESTS_TESTUTIL_H

#include <cstdio>
#include <functional>
#include <string>

// Runs the enclosing scope in a fresh temporary directory: files that the library writes
// under fixed names never meet those of another test.
class ScopedTempDir
{
public:
    ScopedTempDir();
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;
    const std::string& path() const { return dir; }

private:
    std::string dir;
    std::string old;
};

// Whole contents of a file ("" when it cannot be read).
std::string readfile(const std::string& name);
// Writes text to a file, replacing it.
void writefile(const std::string& name, const std::string& text);
// True when the file is there.
bool fileexists(const std::string& name);
// True when the file is there and not empty.
bool nonemptyfile(const std::string& name);

// True when s ends with tail.
inline bool endswith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// True when s holds printable 7-bit characters, newlines and tabs only.
inline bool isascii7(const std::string& s)
{
    for (unsigned char c : s)
        if (c > 126 || (c < 32 && c != '\n' && c != '\t')) return false;
    return true;
}

// Text that the writer fn puts on a fresh stream.
std::string written(const std::function<void(FILE*)>& fn);
// A file holding text, opened for reading.
FILE* input(const std::string& text, const std::string& name = "in.txt");

#endif
