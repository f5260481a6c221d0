/*
 * Turns the argument list into a ServerConfig and holds the usage text. parseCommandLine() walks
 * the arguments once, starting from the defaults of ServerConfig and overwriting a field for each
 * option it meets; number() checks the numeric values against a range given at each call. The
 * first bad argument ends the parse with a UsageError, so the caller gets either a full
 * configuration or none. Options are checked one by one, and rules that join several of them, such
 * as a certificate and its key, are not applied here.
 */
#include "webserver/CommandLine.h"

#include <charconv>

namespace kestros::webserver {

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be private to this source. Defaults are written out here as plain text, so a
// change to a default in ServerConfig has to be repeated by hand, and a new option needs both a
// branch in parseCommandLine() and an entry here.
const char* const kUsage =
    "uso: qnv-webserver [opções]\n"
    "\n"
    "Atende os pedidos do modo multicamadas do módulo: POST /<módulo>/sql e /<módulo>/login.\n"
    "\n"
    "  --listen ENDEREÇO       endereço em que escuta (padrão 127.0.0.1)\n"
    "  --port N                porta TCP (padrão 8080; 0 escolhe uma livre)\n"
    "  --module NOME           trecho do caminho dos pedidos (padrão iqnvwebserver.dll)\n"
    "  --threads N             pedidos atendidos ao mesmo tempo (padrão 16)\n"
    "  --max-body BYTES        maior corpo de pedido aceito; os maiores recebem 413 (padrão 4194304)\n"
    "  --compression-level N   nível zlib das respostas compactadas, de 1 (mais rápido) a 9\n"
    "                          (menor) (padrão 1)\n"
    "  --wire-crypt on|off     criptografia do protocolo do Firebird até o servidor de banco\n"
    "                          (padrão on)\n"
    "  --allow-db-host HOST    servidor de banco que um pedido pode indicar em \"db\"; repita para\n"
    "                          vários (padrão: localhost, 127.0.0.1, ::1, o endereço de --listen e\n"
    "                          o nome desta máquina)\n"
    "  --max-idle N            conexões ociosas com os bancos guardadas para reúso (padrão 64)\n"
    "  --idle-timeout SEGUNDOS uma conexão ociosa é fechada depois desse tempo (padrão 60)\n"
    "  --max-connections N     conexões de clientes abertas ao mesmo tempo; passando disso, a que\n"
    "                          espera há mais tempo sem pedido é fechada, ou a nova recebe 503\n"
    "                          (padrão 256)\n"
    "  --max-connections-per-client N\n"
    "                          conexões abertas ao mesmo tempo por um mesmo endereço de cliente\n"
    "                          (padrão: um quarto de --max-connections)\n"
    "  --keep-alive-timeout SEGUNDOS\n"
    "                          quanto uma conexão pode esperar pelo próximo pedido (padrão 5)\n"
    "  --header-timeout SEGUNDOS\n"
    "                          prazo para o cabeçalho de um pedido chegar inteiro (e o handshake\n"
    "                          TLS terminar) (padrão 10)\n"
    "  --request-timeout SEGUNDOS\n"
    "                          prazo para um pedido chegar inteiro, cabeçalhos e corpo (padrão 30)\n"
    "  --write-timeout SEGUNDOS\n"
    "                          quanto uma escrita pode esperar o cliente receber (padrão 10)\n"
    "  --shutdown-grace SEGUNDOS\n"
    "                          com SIGTERM ou SIGINT, prazo dos pedidos em curso antes de serem\n"
    "                          cortados e desfeitos (padrão 10)\n"
    "  --tls-cert ARQUIVO      atende em HTTPS com este certificado (PEM; a cadeia vem depois dele)\n"
    "  --tls-key ARQUIVO       a chave privada do certificado (PEM, sem senha)\n"
    "  --insecure-http         aceita HTTP sem criptografia num endereço que não é de loopback (as\n"
    "                          senhas passam legíveis pela rede); sem esta opção esse endereço\n"
    "                          exige TLS\n"
    "  --embedded              SÓ PARA DEMONSTRAÇÕES E TESTES: abre os arquivos de banco neste\n"
    "                          processo, onde o Firebird não confere senhas; só aceita endereços\n"
    "                          de loopback\n"
    "  --quiet                 nenhuma linha por pedido na saída de erro\n"
    "  --help                  este texto\n"
    "\n"
    "Sem --embedded todo banco é aberto por um servidor Firebird (uma string de conexão\n"
    "como localhost:/data/qnv.fdb), que confere cada usuário e senha. Senhas e comandos\n"
    "nunca aparecem no registro.\n";

namespace {

// Accepts a decimal integer that fills the whole text and lies within min and max, both included.
// The message names the option and quotes the rejected text.
long long number(const std::string& option, const std::string& text, long long min, long long max) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Three ways to fail: ec is set for an empty text, a leading space or plus sign, or a value
    // too large for long long; `end` stops short for "8080x"; and "-1" parses but falls below the
    // minimum. For --port, 0 and 65535 pass and 65536 does not.
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
        throw UsageError(option + " precisa de um número inteiro de " + std::to_string(min) + " a " +
                         std::to_string(max) + ", não \"" + text + "\"");
    return v;
}

} // namespace

ServerConfig parseCommandLine(const std::vector<std::string>& args, bool& help) {
    ServerConfig c;
    // Reset first, so the caller's earlier value does not matter.
    help = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A reference to the option's own element, so it still names the option in error messages
        // after value() has moved the index on.
        const std::string& arg = args[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw UsageError(arg + " precisa de um valor");
            // Advancing the index here keeps the loop from reading the value as an option. The
            // argument is taken as it stands, even when it begins with dashes. The reference
            // returned points into args and stays valid for the whole parse.
            return args[++i];
        };
        // Names must match exactly, case included, and the value is a separate argument:
        // "--port=80" is an unknown option. When an option that sets a single field is repeated,
        // the last one wins.
        if (arg == "--listen") {
            c.listen = value();
        } else if (arg == "--port") {
            // The range given to number() is also what makes the narrowing cast lossless: 65535
            // fits an int.
            c.port = static_cast<int>(number(arg, value(), 0, 65535));
        } else if (arg == "--module") {
            c.moduleName = value();
        } else if (arg == "--threads") {
            c.threads = static_cast<int>(number(arg, value(), 1, 1024));
        } else if (arg == "--max-body") {
            // The upper bound is 2^40 bytes, 1 TiB, written as a long long because the shift would
            // overflow an int.
            c.maxBodyBytes = static_cast<std::size_t>(number(arg, value(), 64, 1LL << 40));
        } else if (arg == "--compression-level") {
            c.compressionLevel = static_cast<int>(number(arg, value(), 1, 9));
        } else if (arg == "--wire-crypt") {
            const std::string& v = value();
            // Just these two lowercase words are accepted, so a misspelt "of" stops the start
            // instead of silently choosing a setting.
            if (v != "on" && v != "off")
                throw UsageError("--wire-crypt aceita on ou off, não \"" + v + "\"");
            c.wireCrypt = v == "on";
        } else if (arg == "--allow-db-host") {
            const std::string& host = value();
            if (host.empty())
                throw UsageError("--allow-db-host precisa de um nome de máquina ou endereço");
            // Adds to the list instead of replacing it: two uses give two hosts. The defaults
            // named in the usage text are not filled in here.
            c.allowedDatabaseHosts.push_back(host);
        } else if (arg == "--max-idle") {
            // Zero is a valid value here, whereas the two client connection limits start at 1.
            c.maxIdleAttachments = static_cast<std::size_t>(number(arg, value(), 0, 100000));
        } else if (arg == "--idle-timeout") {
            // At most 86400 seconds, one day.
            c.idleTimeout = std::chrono::seconds(number(arg, value(), 1, 86400));
        } else if (arg == "--max-connections") {
            c.maxConnections = static_cast<std::size_t>(number(arg, value(), 1, 10000));
        } else if (arg == "--max-connections-per-client") {
            // Not compared with --max-connections, since either option may come first on the
            // command line.
            c.maxConnectionsPerClient = static_cast<std::size_t>(number(arg, value(), 1, 10000));
        } else if (arg == "--header-timeout") {
            c.headerTimeout = std::chrono::seconds(number(arg, value(), 1, 3600));
        } else if (arg == "--keep-alive-timeout") {
            c.keepAliveTimeout = std::chrono::seconds(number(arg, value(), 1, 3600));
        } else if (arg == "--request-timeout") {
            c.requestTimeout = std::chrono::seconds(number(arg, value(), 1, 3600));
        } else if (arg == "--write-timeout") {
            c.writeTimeout = std::chrono::seconds(number(arg, value(), 1, 3600));
        } else if (arg == "--shutdown-grace") {
            // The one timeout that may be zero, which leaves running requests no grace period.
            c.shutdownGrace = std::chrono::seconds(number(arg, value(), 0, 3600));
        } else if (arg == "--tls-cert") {
            c.tlsCertificate = value();
        } else if (arg == "--tls-key") {
            c.tlsKey = value();
        } else if (arg == "--insecure-http") {
            c.insecureHttp = true;
        } else if (arg == "--embedded") {
            c.embedded = true;
        } else if (arg == "--quiet") {
            c.quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so an unknown option later in the line still throws; the
            // caller sees `help` acted upon only if the rest is valid.
            help = true;
        } else {
            // Stray words without dashes end up here too, as there are no positional arguments.
            throw UsageError("opção desconhecida " + arg);
        }
    }
    return c;
}

} // namespace kestros::webserver
