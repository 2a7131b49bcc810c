/*
 * Shares a range of task indices among threads through one atomic counter, from which each worker
 * draws its next index until none is left. A mutex guards the record of the lowest failed index
 * and its exception, and a condition variable wakes the calling thread when it only shows
 * progress. All threads are joined before a failure is rethrown, so the locals they use by
 * reference outlive them.
 */
#include "parallel.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vosta::tool
{

int DefaultJobs()
{
    // The standard library may return 0 when the number of cores cannot be found out.
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

void ParallelFor(std::size_t count, int jobs, const std::function<void(std::size_t)>& task,
                 bool progress, const std::string& what)
{
    if (count == 0)
    {
        return;
    }
    // No more threads than tasks: 3 tasks with 8 jobs use 3 threads. A job count below 1 acts as
    // 1.
    const std::size_t threads =
        std::min<std::size_t>(count, static_cast<std::size_t>(jobs < 1 ? 1 : jobs));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    // count is above every valid index, so it means "no failure yet" and the first failure is
    // always lower.
    std::size_t failedAt = count;
    std::exception_ptr failure;

    const auto worker = [&]
    {
        for (;;)
        {
            const std::size_t i = next.fetch_add(1);
            if (i >= count)
            {
                break;
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Indices are drawn in rising order, so every index below failedAt has already
                // been drawn and still runs. If task 7 fails first and task 4 later, failedAt
                // drops to 4 and the exception of task 4 is the one kept.
                if (i > failedAt)
                {
                    break;  // a lower task failed: the rest is not needed
                }
            }
            try
            {
                task(i);
            }
            catch (...)
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (i < failedAt)
                {
                    failedAt = i;
                    failure = std::current_exception();
                }
            }
            if (done.fetch_add(1) + 1 == count)
            {
                std::lock_guard<std::mutex> lock(mutex);
                finished.notify_all();
            }
        }
    };

    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
    {
        pool.emplace_back(worker);
    }
    // The calling thread works too, or shows the progress when it is wanted.
    const bool show = progress && isatty(STDERR_FILENO) == 1;
    if (show)
    {
        // The calling thread only waits in this branch, so one more worker takes its place and the
        // number of working threads stays the same.
        pool.emplace_back(worker);
        const auto start = std::chrono::steady_clock::now();
        bool shown = false;
        std::unique_lock<std::mutex> lock(mutex);
        // After a failure the remaining tasks may be skipped and done may never reach count, so
        // the failure has to end the loop as well. It is read with the mutex held.
        while (done.load() < count && failure == nullptr)
        {
            finished.wait_for(lock, std::chrono::milliseconds(200));
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1))
            {
                std::fprintf(stderr, "\r%s: %zu/%zu", what.c_str(), done.load(), count);
                shown = true;
            }
        }
        // Workers take this mutex before each task; joining them while holding it would block
        // forever.
        lock.unlock();
        for (std::thread& thread : pool)
        {
            thread.join();
        }
        if (shown)
        {
            std::fprintf(stderr, "\r%s: %zu/%zu\n", what.c_str(), done.load(), count);
        }
    }
    else
    {
        worker();
        for (std::thread& thread : pool)
        {
            thread.join();
        }
    }
    if (failure != nullptr)
    {
        std::rethrow_exception(failure);
    }
}

}  // namespace vosta::tool
