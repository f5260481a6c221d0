#include "bench/remote/CoreConfinement.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kestros::bench {
namespace {

// Idle time of each processor, in clock ticks, from /proc/stat.
std::map<int, unsigned long long> idleTicks() {
    std::map<int, unsigned long long> out;
    std::ifstream in("/proc/stat");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] < '0' || line[3] > '9')
            continue;
        std::istringstream fields(line.substr(3));
        int cpu = 0;
        unsigned long long user = 0, nice = 0, system = 0, idle = 0;
        fields >> cpu >> user >> nice >> system >> idle;
        out[cpu] = idle;
    }
    return out;
}

// Of the processors this process may use, the one idle longest over a short look.
int leastBusyProcessor() {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    if (::sched_getaffinity(0, sizeof mine, &mine) != 0)
        throw std::runtime_error("no processor affinity");
    const auto first = idleTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto second = idleTicks();
    int best = -1;
    unsigned long long bestIdle = 0;
    for (const auto& [cpu, idle] : second) {
        const auto before = first.find(cpu);
        if (!CPU_ISSET(cpu, &mine) || before == first.end())
            continue;
        if (best < 0 || idle - before->second > bestIdle) {
            best = cpu;
            bestIdle = idle - before->second;
        }
    }
    if (best < 0)
        throw std::runtime_error("no processor to confine the database server to");
    return best;
}

void setAffinityOfEveryThread(pid_t pid, const cpu_set_t& set) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        const pid_t tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
        (void)::sched_setaffinity(tid, sizeof set, &set); // a thread may have ended meanwhile
    }
}

} // namespace

CoreConfinement::CoreConfinement(pid_t pid) : pid_(pid), processor_(leastBusyProcessor()) {
    CPU_ZERO(&before_);
    if (::sched_getaffinity(pid_, sizeof before_, &before_) != 0)
        throw std::runtime_error("cannot read the processor affinity of process " + std::to_string(pid_));
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor_, &one);
    setAffinityOfEveryThread(pid_, one);
}

CoreConfinement::~CoreConfinement() {
    try {
        setAffinityOfEveryThread(pid_, before_);
    } catch (...) {
        // The process ended meanwhile.
    }
}

} // namespace kestros::bench
