/*
 * Runs work(worker, index) over indices 0 to count - 1 on the calling thread plus threads - 1
 * helper threads. The workers share one atomic counter, so each index goes to exactly one worker.
 * The whole call is one loop when there is only one thread or one index. Each worker keeps its own
 * failure slot, and the first failure in worker order is rethrown once every helper has joined.
 */
#include "files/parallel_for.h"

#include <atomic>
#include <exception>
#include <thread>
#include <vector>

void parallel_for(std::size_t count, unsigned threads,
                  const std::function<void(unsigned worker, std::size_t index)>& work,
                  std::stop_token stop) {
    if (threads <= 1 || count <= 1) {
        for (std::size_t index = 0; index < count && !stop.stop_requested(); ++index) {
            work(0, index);
        }
        return;
    }
    // Each fetch-and-increment hands out a distinct index. Values at or past `count` end the loop,
    // so overshooting the counter is harmless.
    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr> failures(threads);
    const auto run = [&](unsigned worker) {
        // Whatever goes wrong in a helper (memory running out, say) reaches the caller.
        try {
            for (auto index = next++; index < count && !stop.stop_requested(); index = next++) {
                work(worker, index);
            }
        } catch (...) {
            failures[worker] = std::current_exception();
            // Pushing the counter to `count` makes every worker's next fetch land past the end, so
            // the other workers stop after their current index.
            next = count;
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned worker = 1; worker < threads; ++worker) {
        helpers.emplace_back(run, worker);
    }
    // The calling thread works as worker 0 rather than waiting idle.
    run(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    // Failures are checked only after all joins, so no thread is still running when the exception
    // leaves.
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}
