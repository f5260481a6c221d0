#include "bench/remote/SlowHeads.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string_view>

namespace kestros::bench {

SlowHeads::SlowHeads(int port, int count) {
    constexpr std::string_view kStart = "POST /iqnvwebserver.dll/sql HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Lento: ";
    for (int i = 0; i < count; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{}, to{};
        from.sin_family = to.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7f000002);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 ||
            ::send(s, kStart.data(), kStart.size(), MSG_NOSIGNAL) < 0) {
            ::close(s);
            continue;
        }
        sockets_.push_back(s);
    }
}

SlowHeads::~SlowHeads() {
    for (int s : sockets_)
        ::close(s);
}

int SlowHeads::stillOpen() const {
    int open = 0;
    for (int s : sockets_) {
        pollfd p{s, POLLIN, 0};
        char c = 0;
        const bool closed = ::poll(&p, 1, 0) == 1 && ::recv(s, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
        open += closed ? 0 : 1;
    }
    return open;
}

} // namespace kestros::bench
