#pragma once

// Names shared with the host application: its INI file's section and keys, and
// the cache folder with its snapshot files.

namespace kestros::qnv {

inline constexpr const char* kIniSection = "General";
inline constexpr const char* kKeyWebServerActive = "WebServerActive";
inline constexpr const char* kKeyWebServerShowWait = "WebServerShowWait";
inline constexpr const char* kKeyUrlBase = "URLBase";
inline constexpr const char* kKeyProxyEnabled = "ProxyEnabled";
inline constexpr const char* kKeyProxyHost = "ProxyHost";
inline constexpr const char* kKeyProxyPorta = "ProxyPorta";
inline constexpr const char* kKeyProxyUsuario = "ProxyUsuario";
inline constexpr const char* kKeyProxySenha = "ProxySenha";
// Ours, beside the host's: the time limits and transport security of the
// exchanges with the application web server.
inline constexpr const char* kKeyWebServerConnectTimeout = "WebServerConnectTimeout";
inline constexpr const char* kKeyWebServerTimeout = "WebServerTimeout";
inline constexpr const char* kKeyWebServerCAFile = "WebServerCAFile";
inline constexpr const char* kKeyWebServerAllowHttp = "WebServerAllowHttp";
// Whether queries ask the web server for zlib-compressed replies.
inline constexpr const char* kKeyWebServerCompressed = "WebServerCompressed";
inline constexpr const char* kKeyStoreDefault = "StoreDefault";
inline constexpr const char* kKeyDBSuporte = "DBSuporte";

inline constexpr const char* kCacheFolder = "TempData";
inline constexpr const char* kSnapshotServerDate = "seg00.data";
inline constexpr const char* kSnapshotBankAccounts = "seg01.data";
inline constexpr const char* kSnapshotMovementKinds = "seg02.data";
inline constexpr const char* kSnapshotSettings = "seg05.data";
inline constexpr const char* kSnapshotCentres = "seg07.data";
inline constexpr const char* kSnapshotPayees = "seg13.data";

} // namespace kestros::qnv
