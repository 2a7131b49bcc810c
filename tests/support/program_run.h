// Runs a program as a child process, for the end-to-end tests of the console and the tool.
#ifndef VOSTA_TESTS_PROGRAM_RUN_H
#define VOSTA_TESTS_PROGRAM_RUN_H

#include <string>
#include <vector>

struct ProgramRun
{
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

/// Runs argv[0] with the arguments argv in the directory dir, with input on its standard input,
/// and returns its exit status and what it wrote. The standard streams go through files in a
/// scratch directory of their own, so dir holds only what the program wrote itself. A run that
/// takes longer than timeoutSeconds is killed and fails the test rather than holding the suite.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& dir,
                      const std::string& input = "", int timeoutSeconds = 60);

/// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

#endif  // VOSTA_TESTS_PROGRAM_RUN_H
