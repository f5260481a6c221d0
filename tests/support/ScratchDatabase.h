#pragma once

#include "data/fb/FbAttachment.h"
#include "support/TempDir.h"

#include <string>

namespace kestros::test {

// An empty embedded database in a temporary folder, dropped with the folder.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const std::string& fileName = "scratch.fdb");

    const std::string& path() const { return path_; }
    const TempDir& dir() const { return dir_; }
    fb::Attachment attach() const;
    // Runs DDL or DML in a transaction of its own and commits it.
    void run(const std::string& sql) const;

    static fb::AttachOptions options();

private:
    TempDir dir_;
    std::string path_;
};

} // namespace kestros::test
