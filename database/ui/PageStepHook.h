#pragma once

#include "platform/JobThread.h"

#include <functional>

// A hook into a database window page's worker (the All Games fill, Search, Statistic), handed in by a test on the
// page or host it drives: called before each row with the run's context, to hold the worker where the test wants it.
using PageStepHook = std::function<void(const kes::JobContext &)>;

// The worker's test before each row: runs the hook, when one is set, then answers whether the run is cancelled.
inline std::function<bool()> StepThenCancelled(const kes::JobContext &context, const PageStepHook &hook) {
    return [&context, &hook] {
        if (hook) hook(context);
        return context.IsCancelled();
    };
}
