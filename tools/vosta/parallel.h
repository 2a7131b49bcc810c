// Work on many features at once: tasks run on a number of threads, their results kept in task
// order, so that any number of threads gives the same output as one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vosta::tool
{

/// The machine's cores (at least 1).
int DefaultJobs();

/// Runs task(i) for every i below count on up to jobs threads. When a task throws, the failure
/// of the lowest index is rethrown after every thread has stopped, so the message does not
/// depend on the number of threads. With progress set and the standard error stream a terminal,
/// a line "what: done/count" is shown there while the run lasts longer than a second.
void ParallelFor(std::size_t count, int jobs, const std::function<void(std::size_t)>& task,
                 bool progress, const std::string& what);

}  // namespace vosta::tool
