// A directory of its own for one test: the engine writes its log and dump files into the current
// directory, and ctest runs the cases of one test file in parallel in one working directory.
#ifndef VOSTA_TESTS_SCRATCH_DIR_H
#define VOSTA_TESTS_SCRATCH_DIR_H

#include <filesystem>
#include <set>
#include <string>

/// Creates a fresh directory below the current one and, when enter is true, makes it current;
/// the destructor goes back and removes it with everything in it.
class ScratchDir
{
public:
    explicit ScratchDir(bool enter = true);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    /// False when the directory could not be made.
    bool Valid() const { return !_dir.empty(); }
    /// The directory, absolute.
    std::string Dir() const { return _dir.string(); }
    /// name in the directory.
    std::string Path(const std::string& name) const { return (_dir / name).string(); }
    /// The names in the directory.
    std::set<std::string> Entries() const;

private:
    std::filesystem::path _old;
    std::filesystem::path _dir;
};

#endif  // VOSTA_TESTS_SCRATCH_DIR_H
