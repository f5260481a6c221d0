#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <cstdlib>
#include <filesystem>

namespace kestros::bench {

// Widget benchmarks run without a display unless QT_QPA_PLATFORM names a
// platform; call before the application object is made.
inline void offscreenUnlessTold() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Where generated databases are kept between runs: $BENCH_DATA, or bench-data
// beside the program.
inline std::filesystem::path benchDataFolder() {
    const char* env = std::getenv("BENCH_DATA");
    if (env && *env)
        return std::filesystem::path(env);
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "bench-data";
}

} // namespace kestros::bench
