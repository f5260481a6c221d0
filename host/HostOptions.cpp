/*
 * Settles the host's run options in layers: each settings key is read with the field's present
 * value as its fallback, then the arguments are walked from left to right and overwrite what they
 * name, so a repeated option keeps its last value. Bad input leaves as a HostUsageError, whose
 * text main prints above hostUsage(). asksForHelp() stands apart and works on the raw argv, since
 * main calls it before the QApplication exists.
 */
#include "host/HostOptions.h"

#include "data/platform/IniFile.h"
#include "module/StartupSettings.h"

#include <QCoreApplication>
#include <QDir>

#include <string_view>

namespace kestros::host {
namespace {

constexpr const char* kSection = startup::kHostSection;

QString setting(const IniFile& ini, const char* key, const QString& def) {
    return QString::fromStdString(ini.readString(kSection, key, def.toStdString()));
}

// toInt() clears `ok` for empty text, trailing letters and numbers beyond int, so "", "12a", "0"
// and "-5" all end in the throw. `option` only serves to name the argument in the message.
int positive(const QString& text, const QString& option) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n <= 0)
        throw HostUsageError(QStringLiteral("%1 precisa de um número positivo, não '%2'").arg(option, text).toStdString());
    return n;
}

} // namespace

QString hostUsage() {
    return QStringLiteral(
        "uso: qnv-host [--database BANCO] [--user NOME] [--password SENHA] [--modules PASTA]\n"
        "              [--open MÓDULO [--click BOTÃO]] [--screenshot ARQUIVO.png [--quit]]\n"
        "              [--size LxA] [--help]\n"
        "\n"
        "  --database BANCO     banco principal entregue aos módulos (Host/MainDatabase)\n"
        "  --user NOME          usuário dos bancos (Host/UserName, padrão SYSDBA)\n"
        "  --password SENHA     senha dos bancos (Host/Password)\n"
        "  --modules PASTA      pasta das bibliotecas de módulo (Host/ModulesFolder,\n"
        "                       padrão: modules ao lado do executável)\n"
        "  --open MÓDULO        abre no início o módulo com esta descrição\n"
        "  --click BOTÃO        clica uma vez o botão com este nome na janela aberta\n"
        "                       (por exemplo BtConsultar)\n"
        "  --screenshot ARQUIVO grava um PNG da janela quando ela se assenta e\n"
        "                       imprime o caminho\n"
        "  --quit               sai depois da imagem\n"
        "  --size LxA           tamanho da janela principal (padrão 1180x720)\n"
        "  --help               mostra este uso e sai\n"
        "\n"
        "As opções têm precedência sobre a seção Host do arquivo de configuração.\n"
        "SIGTERM e SIGINT fecham as janelas como o usuário as fecharia e encerram o programa.\n");
}

// Starts at 1 to skip the program name. Help has to be caught here: parseHostOptions() has no
// branch for it and would refuse it as unknown.
bool asksForHelp(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

HostOptions parseHostOptions(const QStringList& arguments, const IniFile& settings) {
    HostOptions o;
    o.mainDatabase = setting(settings, "MainDatabase", o.mainDatabase);
    o.userName = setting(settings, startup::kKeyHostUserName, o.userName);
    o.password = setting(settings, startup::kKeyHostPassword, o.password);
    // Stays empty when the key is missing, so the test after the loop can tell that neither source
    // named a folder.
    o.modulesFolder = setting(settings, "ModulesFolder", QString());

    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // Moves `i` onto the value, so the loop's own step then goes past it: with "--user ANA" at
        // 1 and 2, the next option is read at 3. `arg` stays bound to the option's name, which the
        // --size messages still need afterwards.
        const auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw HostUsageError(arg.toStdString() + " precisa de um valor");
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
        else if (arg == QLatin1String("--click"))
            o.clickAtStart = value();
        else if (arg == QLatin1String("--screenshot"))
            o.screenshot = value();
        else if (arg == QLatin1String("--quit"))
            o.quitAfterScreenshot = true;
        else if (arg == QLatin1String("--size")) {
            const QString size = value();
            // "1180x720" gives two parts; "1180" gives one and is refused here; "1180x" gives two,
            // the second empty, which positive() refuses.
            const QStringList parts = size.split(QLatin1Char('x'));
            if (parts.size() != 2)
                throw HostUsageError("--size precisa de LxA, não '" + size.toStdString() + "'");
            o.width = positive(parts[0], arg);
            o.height = positive(parts[1], arg);
        } else
            throw HostUsageError("argumento desconhecido: " + arg.toStdString());
    }
    // applicationDirPath() needs the application object, so main makes it before parsing.
    if (o.modulesFolder.isEmpty())
        o.modulesFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("modules"));
    return o;
}

} // namespace kestros::host
