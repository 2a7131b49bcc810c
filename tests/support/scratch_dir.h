// A directory of its own for one test: the engine writes its log and dump files into the current
// directory, and ctest runs the cases of one test file in parallel in one working directory.
#ifndef VOSTA_TESTS_SCRATCH_DIR_H
#define VOSTA_TESTS_SCRATCH_DIR_H

#include <stdlib.h>

#include <filesystem>
#include <string>

/// Creates a fresh directory below the current one and makes it current; the destructor goes back
/// and removes it with everything in it.
class ScratchDir
{
public:
    ScratchDir()
    {
        std::string pattern = "scratch_XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
        {
            _old = std::filesystem::current_path();
            _dir = std::filesystem::absolute(pattern);
            std::filesystem::current_path(_dir);
        }
    }
    ~ScratchDir()
    {
        if (!_dir.empty())
        {
            std::error_code ignored;
            std::filesystem::current_path(_old, ignored);
            std::filesystem::remove_all(_dir, ignored);
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

private:
    std::filesystem::path _old;
    std::filesystem::path _dir;
};

#endif  // VOSTA_TESTS_SCRATCH_DIR_H
