#pragma once

#include "module/ModuleAbi.h"

#include <QLibrary>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace kestros::host {

// One loaded module library and its six exports. The library stays loaded for
// the life of the process: module windows may outlive any menu that opened
// them, and unloading code that still has windows would crash.
class ModuleLibrary {
public:
    // nullptr, with `error` set, when the file cannot be loaded or lacks one
    // of the exports.
    static std::unique_ptr<ModuleLibrary> load(const QString& path, QString& error);

    const QString& path() const { return path_; }
    const QString& category() const { return category_; }
    const QString& description() const { return description_; }
    std::int32_t categoryIcon() const { return categoryIcon_; }
    std::int32_t selectIcon() const { return selectIcon_; }

    void callProc(const QString& caption, std::uintptr_t parentWindow, std::int32_t instance,
                  const QString& databaseName, const QString& userName, const QString& password) const;
    void newPosition() const;

private:
    ModuleLibrary() = default;

    QLibrary library_;
    QString path_;
    QString category_;
    QString description_;
    std::int32_t categoryIcon_ = 0;
    std::int32_t selectIcon_ = 0;
    abi::NewPositionFn newPosition_ = nullptr;
    abi::CallProcFn callProc_ = nullptr;
};

// Every module library in `folder` (files ending in the platform's library
// suffix), in file-name order; files that are not modules are reported in
// `skipped` and left out.
std::vector<std::unique_ptr<ModuleLibrary>> loadModules(const QString& folder, QStringList& skipped);

} // namespace kestros::host
