/*
 * Runs a program in a forked child whose standard streams are scratch files. Input is written
 * before the fork and output is read after the child is reaped, so no pipe can fill up and block
 * either side. Setup failures in the parent add a test failure, while those in the child surface
 * as exit status 127.
 */
#include "program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "scratch_dir.h"

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& dir,
                      const std::string& input, int timeoutSeconds)
{
    ProgramRun result;
    const ScratchDir streams(false);
    if (!streams.Valid() || args.empty())
    {
        ADD_FAILURE() << "no scratch directory for the standard streams, or no program";
        return result;
    }
    const std::string in = streams.Path("stdin"), out = streams.Path("stdout"),
                      err = streams.Path("stderr");
    // The temporary stream closes at the end of this statement, so the input is flushed before the
    // child opens the file.
    std::ofstream(in, std::ios::binary) << input;
    std::vector<std::string> strings = args;
    std::vector<char*> argv;
    // execv takes mutable pointers, so they point into this copy, which must not be resized while
    // argv is in use.
    for (std::string& a : strings)
    {
        argv.push_back(&a[0]);
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int fin = open(in.c_str(), O_RDONLY);
        const int fout = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int ferr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fin < 0 || fout < 0 || ferr < 0 || chdir(dir.c_str()) != 0 || dup2(fin, 0) < 0 ||
            dup2(fout, 1) < 0 || dup2(ferr, 2) < 0)
        {
            // _exit skips the exit handlers and stdio buffers inherited from the test process.
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0)
    {
        ADD_FAILURE() << "fork failed";
        return result;
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(pid, SIGKILL);
            // Reaps the killed child; death by signal then gives -1 below.
            waitpid(pid, &status, 0);
            ADD_FAILURE() << args[0] << " did not finish within " << timeoutSeconds << " s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadWholeFile(out);
    result.err = ReadWholeFile(err);
    return result;
}
