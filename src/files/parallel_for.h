#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>

// Calls work(worker, index) once for every index below `count`, with `threads` workers side by
// side (the calling thread is worker 0, helpers 1 to threads - 1), each taking the next index not
// yet taken; with one thread, or one index, in index order on the calling thread. Once `stop` is
// requested no further index is taken. What a helper throws reaches the caller after every worker
// has stopped, and no further index is taken once one has thrown.
void parallel_for(std::size_t count, unsigned threads,
                  const std::function<void(unsigned worker, std::size_t index)>& work,
                  std::stop_token stop = {});
