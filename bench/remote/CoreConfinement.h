#pragma once

#include <sched.h>
#include <sys/types.h>


namespace kestros::bench {

// Every thread of another process kept on one processor while this object
// lives (the one that was least busy when it was made), its own affinity given
// back afterwards. Threads the process starts meanwhile inherit the one
// processor from their parent. With the database server confined so, a load
// measures what one of its cores serves, whatever else the machine runs.
// Needs the right to change that process's affinity (root, or the same user).
class CoreConfinement {
public:
    explicit CoreConfinement(pid_t pid);
    ~CoreConfinement();
    CoreConfinement(const CoreConfinement&) = delete;
    CoreConfinement& operator=(const CoreConfinement&) = delete;

    int processor() const { return processor_; }

private:
    pid_t pid_;
    int processor_;
    cpu_set_t before_;
};

} // namespace kestros::bench
