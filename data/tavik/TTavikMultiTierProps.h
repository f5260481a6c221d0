#pragma once

#include "data/remote/TransportSettings.h"

#include <cstdint>
#include <string>

namespace kestros {

class IniFile;

// The settings that decide whether a connection works in multi-tier mode, where
// every statement goes to the application web server over HTTP instead of to
// Firebird. A connection refills them from the host's INI file at each connect.
struct TTavikMultiTierProps {
    bool active = false;
    std::string url;                             // base address, no trailing "/"
    std::string webServer = "iqnvwebserver.dll"; // path segment after url
    std::string altWebServer = "qnvwebserver.exe";
    bool compressed = false;
    std::string proxyHost;
    std::string proxyPass;
    std::int32_t proxyPort = 0;
    std::string proxyUser; // empty: no proxy authentication
    bool useProxy = false;
    bool showWait = false;
    // Time limits, extra CA file and whether plain HTTP may leave this machine.
    remote::TransportSettings transport;

    friend bool operator==(const TTavikMultiTierProps&, const TTavikMultiTierProps&) = default;
};

// Reads the eight keys of section "General" into props, in the order the host
// documents, each overwriting its property; missing keys give their defaults.
// webServer and altWebServer are never taken from the file. Then our own
// keys: "WebServerCompressed" (off when missing) into compressed, and the
// transport keys: "WebServerConnectTimeout" and "WebServerTimeout" in seconds
// (a value below 1 gives the default), "WebServerCAFile" and
// "WebServerAllowHttp".
void readMultiTierSettings(const IniFile& ini, TTavikMultiTierProps& props);

} // namespace kestros
