// The one place of the engine that uses POSIX file calls: opening the log and dump files safely.
// Everything else in the engine is standard C++ only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine.h"

// O_NONBLOCK keeps the open from waiting on a FIFO planted under the name; the check after the
// open (on the opened file itself, so no race with a rename) refuses anything but a regular file,
// and only then is the file truncated.
std::FILE* OpenPlainFile(const char* name, bool append)
{
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (append)
    {
        flags |= O_APPEND;
    }
    const int fd = ::open(name, flags, 0644);
    if (fd < 0)
    {
        return nullptr;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return nullptr;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
        (!append && ::ftruncate(fd, 0) != 0))
    {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, append ? "a" : "w");
    if (file == nullptr)
    {
        ::close(fd);
    }
    return file;
}
