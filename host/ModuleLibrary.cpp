/*
 * Turns a shared library into a ModuleLibrary, or into a readable reason why it is not one. load()
 * opens the file, resolves the six exports a module must have, reads the four descriptive ones and
 * keeps pointers to the two that are called later. loadModules() does this for a folder and notes
 * failures in skipped, so one bad file does not stop the rest.
 */
#include "host/ModuleLibrary.h"

#include <QDir>

namespace kestros::host {
namespace {

// Collects a name that is not found instead of stopping, so load() can report the absent ones
// together. The cast is unchecked: Fn has to match the export's real signature.
template <typename Fn>
Fn resolve(QLibrary& library, const char* name, QString& missing) {
    QFunctionPointer f = library.resolve(name);
    if (f == nullptr)
        missing += QString::fromLatin1(name) + QLatin1Char(' ');
    return reinterpret_cast<Fn>(f);
}

} // namespace

std::unique_ptr<ModuleLibrary> ModuleLibrary::load(const QString& path, QString& error) {
    std::unique_ptr<ModuleLibrary> m(new ModuleLibrary);
    m->path_ = path;
    m->library_.setFileName(path);
    if (!m->library_.load()) {
        error = m->library_.errorString();
        return nullptr;
    }
    QString missing;
    const auto categoryIcon = resolve<abi::CategoryIconFn>(m->library_, abi::kCategoryIcon, missing);
    const auto selectIcon = resolve<abi::SelectIconFn>(m->library_, abi::kSelectIcon, missing);
    const auto category = resolve<abi::CategoryFn>(m->library_, abi::kCategory, missing);
    const auto description = resolve<abi::DescriptionFn>(m->library_, abi::kDescription, missing);
    m->newPosition_ = resolve<abi::NewPositionFn>(m->library_, abi::kNewPosition, missing);
    m->callProc_ = resolve<abi::CallProcFn>(m->library_, abi::kCallProc, missing);
    // Has to come before the calls below, since any of the pointers may be null until then.
    if (!missing.isEmpty()) {
        error = QStringLiteral("não é um módulo, faltam: ") + missing.trimmed();
        return nullptr;
    }
    // The descriptive exports have no side effects; reading them once is enough.
    m->categoryIcon_ = categoryIcon();
    m->selectIcon_ = selectIcon();
    // fromUtf16() copies the text, so the module's buffer is not needed afterwards.
    m->category_ = QString::fromUtf16(category());
    m->description_ = QString::fromUtf16(description());
    return m;
}

void ModuleLibrary::callProc(const QString& caption, std::uintptr_t parentWindow, std::int32_t instance,
                             const QString& databaseName, const QString& userName, const QString& password) const {
    // These arrays own the UTF-8 bytes and keep the pointers valid until callProc_ returns, but no
    // longer than that.
    const QByteArray c = caption.toUtf8();
    const QByteArray db = databaseName.toUtf8();
    const QByteArray user = userName.toUtf8();
    const QByteArray pass = password.toUtf8();
    callProc_(c.constData(), parentWindow, instance, 0, db.constData(), user.constData(), pass.constData(), "");
}

void ModuleLibrary::newPosition() const { newPosition_(); }

std::vector<std::unique_ptr<ModuleLibrary>> loadModules(const QString& folder, QStringList& skipped) {
#if defined(Q_OS_WIN)
    const QStringList patterns{QStringLiteral("*.dll")};
#elif defined(Q_OS_MACOS)
    const QStringList patterns{QStringLiteral("*.dylib"), QStringLiteral("*.so")};
#else
    const QStringList patterns{QStringLiteral("*.so")};
#endif
    std::vector<std::unique_ptr<ModuleLibrary>> modules;
    const QDir dir(folder);
    // Sorting by name gives a repeatable order, which matters because HostWindow numbers modules
    // by position. A folder that does not exist has no entries and gives an empty result.
    for (const QString& name : dir.entryList(patterns, QDir::Files, QDir::Name)) {
        QString error;
        if (auto m = ModuleLibrary::load(dir.filePath(name), error))
            modules.push_back(std::move(m));
        else
            skipped << name + QStringLiteral(": ") + error;
    }
    return modules;
}

} // namespace kestros::host
