// A host application that is no Qt program, on Linux: a GLib main loop of its
// own and an X window made with Xlib. It loads Kestros.so with dlopen, checks
// the descriptive exports, opens the module twice inside its window and
// closes it twice as a window manager would, recording the call-backs.
//   kestros-glib-host MODULE DATABASE USER PASSWORD
// Prints what it saw and exits 0 when every check held.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <glib.h>

#include "support/ForeignHostChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kestros::test::foreignhost;


// Lives in main and is captured by reference in the delayed steps, so it has to outlive the main
// loop. The three strings are borrowed from argv, never copied or freed here.
struct Host {
    Display* display = nullptr;
    Window window = 0;
    GMainLoop* loop = nullptr;
    kestros::abi::CallProcFn callProc = nullptr;
    const char* database = "";
    const char* user = "";
    const char* password = "";
};

std::vector<Window> childrenOf(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    // XQueryTree returns zero on failure, which the caller sees as an empty list, the same as a
    // window without children. The array belongs to Xlib, so it is copied before it is freed.
    if (::XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        out.assign(children, children + count);
        if (children != nullptr)
            ::XFree(children);
    }
    return out;
}

// What a window manager sends when the user closes a window.
void askToClose(Display* display, Window window) {
    XEvent event{};
    // With an empty event mask and no propagation, X delivers the event to the client that created
    // the window. Format 32 makes the server read the data as longs, the first naming the
    // protocol.
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = ::XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(::XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    ::XSendEvent(display, window, False, NoEventMask, &event);
    ::XFlush(display);
}

// Runs `step` once after `ms` on the host's own loop.
void after(guint ms, std::function<void()> step) {
    // g_timeout_add carries only a plain pointer, so the step moves to the heap and its callback
    // owns it from then on.
    auto* held = new std::function<void()>(std::move(step));
    g_timeout_add(ms, [](gpointer data) -> gboolean {
        auto* fn = static_cast<std::function<void()>*>(data);
        (*fn)();
        // Deleted only once the call is over, because the step's captures live inside it.
        // Returning G_SOURCE_REMOVE then keeps GLib from calling again with the freed pointer.
        delete fn;
        return G_SOURCE_REMOVE;
    }, held);
}

// Returns right after scheduling the first step; `then` runs about 2.5 seconds later, and not at
// all if the module's window isn't found.
void openAndClose(Host& host, std::int32_t instance, std::function<void()> then) {
    calls.clear();
    host.callProc("Kestros", static_cast<std::uintptr_t>(host.window), instance, 0, host.database, host.user,
                  host.password, "");
    // No loop iteration lies between the call and this check, so SetLibOpen must arrive before
    // CallProc returns.
    check(joined(calls) == call("SetLibOpen", instance),
          "CallProc chamou SetLibOpen com a instância: " + joined(calls));
    // Waiting on a timer instead of sleeping keeps the host's loop turning while the window comes
    // up.
    after(1500, [&host, instance, then] {
        const auto children = childrenOf(host.display, host.window);
        check(children.size() == 1, "a janela do módulo está dentro da do host");
        // A failed check doesn't stop the run, so this guards children[0] below. Quitting the loop
        // lets main still report the failure.
        if (children.size() != 1) {
            g_main_loop_quit(host.loop);
            return;
        }
        XWindowAttributes inside{}, outside{};
        ::XGetWindowAttributes(host.display, children[0], &inside);
        ::XGetWindowAttributes(host.display, host.window, &outside);
        // IsViewable also requires the ancestors to be mapped, so a hidden host window would fail
        // here too.
        check(inside.map_state == IsViewable, "a janela do módulo está à vista");
        check(inside.width == outside.width && inside.height == outside.height,
              "a janela do módulo ocupa a área do host (" + std::to_string(inside.width) + "x" +
                  std::to_string(inside.height) + ")");
        // Drops the opening's SetLibOpen, since the closing sequence is compared as one whole
        // string: an extra or swapped call-back fails it.
        calls.clear();
        askToClose(host.display, children[0]);
        after(1000, [&host, instance, then] {
            // A window that was merely hidden would still be listed as a child.
            check(childrenOf(host.display, host.window).empty(), "fechar a janela do módulo a destrói");
            check(joined(calls) == call("ResetLibOpen", instance) + " EnabledL1(1)",
                  "ao fechar, os call-backs em ordem: " + joined(calls));
            then();
        });
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "uso: kestros-glib-host MODULO BANCO USUARIO SENHA\n");
        return 2;
    }
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the module's symbols from serving libraries loaded later.
    void* module = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    check(module != nullptr, std::string("carrega ") + argv[1]);
    if (module == nullptr)
        return 1;
    Host host;
    kestros::abi::NewPositionFn newPosition = nullptr;
    if (!checkExports([module](const char* name) { return ::dlsym(module, name); }, host.callProc, newPosition))
        return 1;

    host.display = ::XOpenDisplay(nullptr);
    check(host.display != nullptr, "abre a tela");
    if (host.display == nullptr)
        return 1;
    host.window = ::XCreateSimpleWindow(host.display, DefaultRootWindow(host.display), 0, 0, 1060, 640, 0, 0,
                                        WhitePixel(host.display, DefaultScreen(host.display)));
    ::XStoreName(host.display, host.window, "Host GLib");
    ::XMapWindow(host.display, host.window);
    ::XFlush(host.display);
    host.database = argv[2];
    host.user = argv[3];
    host.password = argv[4];

    host.loop = g_main_loop_new(nullptr, FALSE);
    // The host's own X events are read in its own loop, as a toolkit does.
    GIOChannel* x = g_io_channel_unix_new(ConnectionNumber(host.display));
    g_io_add_watch(x, G_IO_IN, [](GIOChannel*, GIOCondition, gpointer data) -> gboolean {
        auto* display = static_cast<Display*>(data);
        // Drains the queue, because events Xlib has already read no longer make the connection
        // readable and would wait for the next arrival.
        while (::XPending(display) > 0) {
            XEvent event;
            ::XNextEvent(display, &event);
        }
        return G_SOURCE_CONTINUE;
    }, host.display);
    // The second opening starts from the end of the first closing. Different instance numbers, 7
    // and 8, keep a late call-back of the first from passing for one of the second.
    after(300, [&host] {
        openAndClose(host, 7, [&host] {
            openAndClose(host, 8, [&host] {
                check(true, "o host continua no seu laço depois de fechar o módulo duas vezes");
                g_main_loop_quit(host.loop);
            });
        });
    });
    g_main_loop_run(host.loop);
    g_io_channel_unref(x);
    g_main_loop_unref(host.loop);
    std::printf("%s\n", failures == 0 ? "todas as verificações passaram" : "houve falhas");
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}
