#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "errors.h"

namespace vosta::tool
{

namespace
{

/// Writes all of text to fd; false with errno set on failure.
bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR)
        {
            return false;
        }
        if (n > 0)
        {
            done += static_cast<std::size_t>(n);
        }
    }
    return true;
}

/// An output file written under a temporary name and renamed into place by Commit. A file that
/// was never committed is removed when the object goes, so a failed run leaves any existing file
/// as it was and no temporary file behind. A directory is refused here, before anything is
/// committed. A symbolic link to a file is followed, so the link stays and its target is
/// replaced; an existing file keeps its permission bits. An existing file that is not a regular
/// file (a device, a pipe) cannot be replaced: Commit writes into it directly.
class PendingFile
{
public:
    PendingFile(const std::string& path, const std::string& text) : _path(path), _shown(path)
    {
        struct stat target;
        const bool exists = stat(path.c_str(), &target) == 0;
        if (exists && S_ISDIR(target.st_mode))
        {
            throw InputError{path + ": cannot write: " + std::strerror(EISDIR)};
        }
        if (exists && !S_ISREG(target.st_mode))
        {
            _text = text;
            _direct = true;
            return;
        }
        struct stat link;
        if (exists && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        {
            char* resolved = realpath(path.c_str(), nullptr);
            if (resolved != nullptr)
            {
                _path = resolved;
                std::free(resolved);
            }
        }
        std::string pattern = _path + ".tmp.XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = mkstemp(name.data());
        if (fd < 0)
        {
            throw InputError{path + ": cannot write: " + std::strerror(errno)};
        }
        _temp = name.data();
        // mkstemp creates the file for its owner only; give it the mode of the file it replaces,
        // or the one that a plain creation would have given.
        const mode_t mask = umask(0);
        umask(mask);
        const mode_t mode = exists ? (target.st_mode & 07777) : (0666 & ~mask);
        errno = 0;
        const bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, text);
        const int error = errno;
        if (!((close(fd) == 0) && ok))
        {
            throw InputError{path + ": cannot write: " + std::strerror(error != 0 ? error : EIO)};
        }
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile()
    {
        if (!_temp.empty())
        {
            std::remove(_temp.c_str());
        }
    }

    /// True when Commit writes into an existing device or pipe rather than renaming.
    bool Direct() const { return _direct; }

    void Commit()
    {
        if (_direct)
        {
            WriteDirect();
            return;
        }
        if (std::rename(_temp.c_str(), _path.c_str()) != 0)
        {
            throw InputError{_shown + ": cannot write: " + std::strerror(errno)};
        }
        _temp.clear();
    }

private:
    void WriteDirect()
    {
        const int fd = open(_path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
        {
            throw InputError{_path + ": cannot write: " + std::strerror(errno)};
        }
        bool ok = WriteAll(fd, _text);
        const int error = errno;
        ok = (close(fd) == 0) && ok;
        if (!ok)
        {
            throw InputError{_path + ": cannot write: " + std::strerror(error != 0 ? error : EIO)};
        }
    }

    std::string _path;   // written, with a symbolic link resolved
    std::string _shown;  // as given, for messages
    std::string _temp;
    std::string _text;  // kept for a direct write only
    bool _direct = false;
};

/// path with its directory resolved, so that two names of one file that does not exist yet
/// compare equal ("x" and "./x"); path itself when its directory cannot be resolved.
std::string OutputTarget(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string dir =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    char* resolved = realpath(dir.c_str(), nullptr);
    if (resolved == nullptr)
    {
        return path;
    }
    const std::string target =
        std::string(resolved) + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
    std::free(resolved);
    return target;
}

}  // namespace

void WriteOutputs(const std::vector<OutputFile>& outputs)
{
    std::vector<std::unique_ptr<PendingFile>> files;
    for (const OutputFile& output : outputs)
    {
        if (!output.toStdout)
        {
            files.push_back(std::make_unique<PendingFile>(output.path, output.text));
        }
    }
    // Direct writes can fail half-way (a full device); they go first, before any rename.
    for (const bool direct : {true, false})
    {
        for (const std::unique_ptr<PendingFile>& file : files)
        {
            if (file->Direct() == direct)
            {
                file->Commit();
            }
        }
    }
    for (const OutputFile& output : outputs)
    {
        if (output.toStdout &&
            (std::fputs(output.text.c_str(), stdout) < 0 || std::fflush(stdout) != 0))
        {
            throw InputError{std::string("cannot write the standard output: ") +
                             std::strerror(errno)};
        }
    }
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return OutputTarget(a) == OutputTarget(b) ||
           (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
            first.st_dev == second.st_dev && first.st_ino == second.st_ino);
}

}  // namespace vosta::tool
