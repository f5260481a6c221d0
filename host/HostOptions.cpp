#include "host/HostOptions.h"

#include "data/platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>

namespace kestros::host {
namespace {

constexpr const char* kSection = "Host";

QString setting(const IniFile& ini, const char* key, const QString& def) {
    return QString::fromStdString(ini.readString(kSection, key, def.toStdString()));
}

int positive(const QString& text, const QString& option) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n <= 0)
        throw HostUsageError(QStringLiteral("%1 needs a positive number, not '%2'").arg(option, text).toStdString());
    return n;
}

} // namespace

QString hostUsage() {
    return QStringLiteral(
        "usage: qnv-host [--database DB] [--user NAME] [--password TEXT] [--modules DIR]\n"
        "                [--open MODULE] [--screenshot FILE.png [--quit]] [--size WxH]\n"
        "\n"
        "  --database DB     main database handed to the modules (setting Host/MainDatabase)\n"
        "  --user NAME       user name for the databases (Host/UserName, default SYSDBA)\n"
        "  --password TEXT   password for the databases (Host/Password)\n"
        "  --modules DIR     folder of the module libraries (Host/ModulesFolder,\n"
        "                    default: modules beside the executable)\n"
        "  --open MODULE     opens the module with this description at start\n"
        "  --screenshot FILE saves a PNG of the window once it has settled, prints its path\n"
        "  --quit            quits after the screenshot\n"
        "  --size WxH        size of the main window (default 1180x720)\n");
}

HostOptions parseHostOptions(const QStringList& arguments, const IniFile& settings) {
    HostOptions o;
    o.mainDatabase = setting(settings, "MainDatabase", o.mainDatabase);
    o.userName = setting(settings, "UserName", o.userName);
    o.password = setting(settings, "Password", o.password);
    o.modulesFolder = setting(settings, "ModulesFolder", QString());

    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw HostUsageError(arg.toStdString() + " needs a value");
            return arguments[++i];
        };
        if (arg == QLatin1String("--database"))
            o.mainDatabase = value();
        else if (arg == QLatin1String("--user"))
            o.userName = value();
        else if (arg == QLatin1String("--password"))
            o.password = value();
        else if (arg == QLatin1String("--modules"))
            o.modulesFolder = value();
        else if (arg == QLatin1String("--open"))
            o.openAtStart = value();
        else if (arg == QLatin1String("--screenshot"))
            o.screenshot = value();
        else if (arg == QLatin1String("--quit"))
            o.quitAfterScreenshot = true;
        else if (arg == QLatin1String("--size")) {
            const QString size = value();
            const QStringList parts = size.split(QLatin1Char('x'));
            if (parts.size() != 2)
                throw HostUsageError("--size needs WxH, not '" + size.toStdString() + "'");
            o.width = positive(parts[0], arg);
            o.height = positive(parts[1], arg);
        } else
            throw HostUsageError("unknown argument: " + arg.toStdString());
    }
    if (o.modulesFolder.isEmpty())
        o.modulesFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("modules"));
    return o;
}

} // namespace kestros::host
