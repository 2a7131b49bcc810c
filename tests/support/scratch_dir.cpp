/*
 * Creates a uniquely named directory and removes it on destruction, with an empty _dir marking a
 * failed creation.
 */
#include "scratch_dir.h"

#include <stdlib.h>

ScratchDir::ScratchDir(bool enter)
{
    std::string pattern = "scratch_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr)
    {
        // Made absolute before the directory change, after which the relative name would no longer
        // resolve.
        _dir = std::filesystem::absolute(pattern);
        if (enter)
        {
            _old = std::filesystem::current_path();
            std::filesystem::current_path(_dir);
        }
    }
}

ScratchDir::~ScratchDir()
{
    if (!_dir.empty())
    {
        std::error_code ignored;
        if (!_old.empty())
        {
            // Leaves the directory before deleting it; the error_code overloads keep filesystem
            // errors from throwing out of the destructor.
            std::filesystem::current_path(_old, ignored);
        }
        std::filesystem::remove_all(_dir, ignored);
    }
}

std::set<std::string> ScratchDir::Entries() const
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(_dir, error))
    {
        names.insert(entry.path().filename().string());
    }
    return names;
}
