/*
 * Gives tests a private working directory and helpers that pass text through files. While a
 * ScopedTempDir lives, it is the working directory of the whole process, so relative names given
 * to readfile, writefile or input resolve inside it. Its destructor deletes the directory with its
 * contents.
 */
#include "tests/testutil.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
void removetree(const std::string& d)
{
    std::string cmd = "rm -rf '" + d + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", d.c_str());
}
}  // namespace

ScopedTempDir::ScopedTempDir()
{
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) old = cwd;
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the X's in place, so the template needs a writable buffer.
    std::string templ = std::string(base ? base : "/tmp") + "/wgtest.XXXXXX";
    char* d = mkdtemp(&templ[0]);
    if (!d) {
        ADD_FAILURE() << "mkdtemp failed";
        // dir stays empty, so the destructor removes nothing.
        return;
    }
    dir = d;
    if (chdir(dir.c_str()) != 0) ADD_FAILURE() << "chdir failed";
}

ScopedTempDir::~ScopedTempDir()
{
    // Step out first, so the process does not sit in a deleted directory.
    if (!old.empty() && chdir(old.c_str()) != 0) std::fprintf(stderr, "chdir back failed\n");
    if (!dir.empty()) removetree(dir);
}

std::string readfile(const std::string& name)
{
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void writefile(const std::string& name, const std::string& text)
{
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f << text;
}

bool fileexists(const std::string& name)
{
    struct stat st;
    return stat(name.c_str(), &st) == 0;
}

bool nonemptyfile(const std::string& name)
{
    struct stat st;
    return stat(name.c_str(), &st) == 0 && st.st_size > 0;
}

std::string written(const std::function<void(FILE*)>& fn)
{
    FILE* t = std::tmpfile();
    fn(t);
    std::fflush(t);
    std::rewind(t);
    std::string s;
    // An int keeps EOF distinct from the byte 0xFF.
    int c;
    while ((c = std::fgetc(t)) != EOF) s.push_back(static_cast<char>(c));
    std::fclose(t);
    return s;
}

// The caller must fclose the result, which is null if opening fails.
FILE* input(const std::string& text, const std::string& name)
{
    writefile(name, text);
    return std::fopen(name.c_str(), "r");
}
