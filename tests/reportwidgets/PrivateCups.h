#pragma once

#include "support/TempDir.h"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestros::test {

// A print scheduler of the test's own, with a PDF queue as the default
// printer: everything (configuration, spool, the PDFs) lives in a temporary
// folder. The PDF driver reads its settings from one fixed system path, so the
// scheduler runs in a private mount namespace where a copy of ours covers it;
// the system's file is never touched. CUPS_SERVER points this process at it.
//
// Where the namespace cannot be made (an unprivileged sandbox), available()
// says why and the tests print to a PDF file through QPrinter instead.
class PrivateCups {
public:
    static constexpr const char* kQueue = "KestrosPDF";

    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool available() const { return running_; }
    const std::string& whyNot() const { return whyNot_; }

    void addQueue() const;    // kQueue, the default printer
    void removeQueue() const;

    // A finished job: the file the scheduler was given, and its copies.
    struct Job {
        std::filesystem::path document; // the spooled original (a PDF from Qt)
        int copies = 1;
        std::filesystem::path output; // what the PDF driver wrote
    };
    // Waits for job `id` to finish; nullopt after the limit.
    std::optional<Job> waitForJob(int id, int timeoutMs = 20000) const;
    // The id of the last job the scheduler took, 0 for none.
    int lastJobId() const;

private:
    bool start();
    // The CUPS tools run as plain child processes, never through QProcess:
    // under the thread sanitizer a QProcess leaves the runtime blind to the
    // locks taken afterwards, and it reports races that are none.
    std::string run(const std::vector<std::string>& command) const;
    bool schedulerRunning();
    void stopScheduler();

    TempDir dir_;
    pid_t cupsd_ = -1;
    bool running_ = false;
    std::string whyNot_;
};

} // namespace kestros::test
