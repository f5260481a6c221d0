#pragma once

#include "data/table/Error.h"
#include "module/StartupSettings.h"

#include <QString>
#include <QStringList>

namespace kestros {

class IniFile;

namespace host {

class HostUsageError : public Error {
public:
    using Error::Error;
};

// How qnv-host runs: the main database and the user it hands to the modules,
// where it finds them, and what it does at start. The command line wins over
// section "Host" of the settings file (keys MainDatabase, UserName, Password,
// ModulesFolder), which wins over the defaults.
struct HostOptions {
    QString mainDatabase;
    QString userName = QString::fromLatin1(startup::kDefaultHostUser);
    QString password;
    QString modulesFolder;   // default: "modules" beside the executable
    QString openAtStart;     // a module's description, e.g. "Kestros"
    QString clickAtStart;    // a button of the opened module's window, e.g. "BtConsultar"
    QString screenshot;      // PNG written once the window has settled
    bool quitAfterScreenshot = false;
    int width = 1180;
    int height = 720;
};

// Throws HostUsageError for an unknown option or a bad value.
HostOptions parseHostOptions(const QStringList& arguments, const IniFile& settings);

// Whether the command line asks for the usage (--help or -h), which the host
// prints before it needs a display.
bool asksForHelp(int argc, const char* const* argv);
QString hostUsage();

} // namespace host
} // namespace kestros
