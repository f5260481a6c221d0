#include "data/tavik/TTavikMultiTierProps.h"

#include "data/platform/IniFile.h"
#include "data/tavik/QnvConsts.h"

namespace kestros {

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
}

} // namespace kestros
