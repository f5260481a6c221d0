#pragma once

#include <QObject>

#include <cstdint>

namespace kestros::host {

// What the modules tell the host through its exported call-backs, as Qt
// signals. The call-backs are plain C functions without a context, so they
// reach the host window through this one object of the process. UI thread only.
class HostEvents : public QObject {
    Q_OBJECT
public:
    static HostEvents& instance();

signals:
    void libOpened(std::int32_t instance);
    void libClosed(std::int32_t instance);
    void enabledL1(bool enabled);
};

} // namespace kestros::host
