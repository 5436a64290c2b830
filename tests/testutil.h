#ifndef TESTS_TESTUTIL_H
#define TESTS_TESTUTIL_H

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

#endif
