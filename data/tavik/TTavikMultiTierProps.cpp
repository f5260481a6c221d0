/*
 * Fills a connection's multi-tier settings from one section of the INI file. Each field read here
 * is assigned whether or not its key exists, so a second call leaves nothing over from the first.
 * The two time limits pass through a helper that swaps unusable values for the transport's
 * defaults; the other values are stored as the reader returns them.
 */
#include "data/tavik/TTavikMultiTierProps.h"

#include "data/platform/IniFile.h"
#include "data/tavik/QnvConsts.h"

#include <chrono>

namespace kestros {
namespace {

// A missing key reads as 0 and so takes the same path as a written 0 or negative number: 45 gives
// 45 seconds, 0 and -5 give def.
std::chrono::seconds secondsOrDefault(const IniFile& ini, const char* key, std::chrono::seconds def) {
    const std::int32_t value = ini.readInteger(qnv::kIniSection, key, 0);
    return value >= 1 ? std::chrono::seconds(value) : def;
}

} // namespace

void readMultiTierSettings(const IniFile& ini, TTavikMultiTierProps& props) {
    using namespace qnv;
    props.active = ini.readBool(kIniSection, kKeyWebServerActive, false);
    props.showWait = ini.readBool(kIniSection, kKeyWebServerShowWait, false);
    props.url = ini.readString(kIniSection, kKeyUrlBase, "");
    props.useProxy = ini.readBool(kIniSection, kKeyProxyEnabled, false);
    props.proxyHost = ini.readString(kIniSection, kKeyProxyHost, "");
    props.proxyPort = ini.readInteger(kIniSection, kKeyProxyPorta, 0);
    props.proxyUser = ini.readString(kIniSection, kKeyProxyUsuario, "");
    props.proxyPass = ini.readString(kIniSection, kKeyProxySenha, "");
    // The server deflates as it streams: a quarter of the bytes for the same
    // time on its side, worth it wherever the line is slower than the CPU.
    props.compressed = ini.readBool(kIniSection, kKeyWebServerCompressed, false);

    using remote::TransportSettings;
    props.transport.connectTimeout =
        secondsOrDefault(ini, kKeyWebServerConnectTimeout, TransportSettings::kDefaultConnectTimeout);
    props.transport.timeout = secondsOrDefault(ini, kKeyWebServerTimeout, TransportSettings::kDefaultTimeout);
    props.transport.caFile = ini.readString(kIniSection, kKeyWebServerCAFile, "");
    props.transport.allowPlainHttp = ini.readBool(kIniSection, kKeyWebServerAllowHttp, false);
}

} // namespace kestros
