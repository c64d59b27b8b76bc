// Workers: a few threads that share out one large job with the thread that
// asks for it.
//
// A blend of a whole large image runs at the speed of one core; spread over
// a few it runs at the speed of memory, which is what an image's first copy
// and its first passes need (later passes blend only what changed, which is
// too little to share). Up to max_workers threads, counting the caller,
// fewer on a processor with fewer cores; the helpers start at the first job
// and then sleep between jobs, costing nothing while nothing is shared.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

constexpr size_t max_workers = 4;

// How many threads share a job, the caller included: at least 1.
size_t worker_count();

// Calls part(worker, i) once for every i below parts, spread over the
// workers, and returns when all calls have returned. worker is below
// worker_count() and no two calls at the same time have the same one, so it
// can pick scratch memory of the caller's. One job at a time: not to be
// called from two threads at once, nor from inside a part.
void share_out(size_t parts, const std::function<void(size_t worker, size_t i)>& part);

}  // namespace platform
