// A host application written against the Win32 API alone, as the real one is:
// no Qt, its own window and its own message loop. It loads Kestros.dll, checks
// the six exports, opens the module twice inside its window and closes it
// twice, recording the call-backs, and clicks "Consultar" in the first window.
//   kestros-win32-host DATABASE USER PASSWORD
// Prints what it saw and exits 0 when every check held.
#include <windows.h>

#include "support/ForeignHostChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kestros::test::foreignhost;

using kestros::abi::CallProcFn;
using kestros::abi::NewPositionFn;

// Runs the host's own loop for a while: every message of the process, the
// module's included, is dispatched here.
void pump(DWORD milliseconds) {
    const DWORD until = ::GetTickCount() + milliseconds;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        const DWORD now = ::GetTickCount();
        if (static_cast<int>(until - now) <= 0)
            return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, until - now, QS_ALLINPUT);
    }
}

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, w, l);
}

HWND moduleWindowIn(HWND host) { return ::GetWindow(host, GW_CHILD); }

// A real click, through the system's input queue, at a point of `window`.
void click(HWND window, POINT at) {
    ::ClientToScreen(window, &at);
    ::SetForegroundWindow(::GetAncestor(window, GA_ROOT));
    ::SetCursorPos(at.x, at.y);
    pump(200);
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &press[0], sizeof(INPUT));
    pump(100);
    ::SendInput(1, &press[1], sizeof(INPUT));
}

// One opening and closing of the module inside `host`.
BOOL CALLBACK countWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The windows of this thread: Qt, once started, keeps a hidden one of its own.
int windowsOfThisThread() {
    int count = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), countWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

bool fillsHost(HWND module, HWND host) {
    RECT inside{}, hostArea{};
    ::GetClientRect(module, &inside);
    ::GetClientRect(host, &hostArea);
    return inside.right == hostArea.right && inside.bottom == hostArea.bottom;
}

void openAndClose(CallProcFn callProc, NewPositionFn newPosition, HWND host, std::int32_t instance, const char* database,
                  const char* user, const char* password, bool clickConsultar) {
    calls.clear();
    callProc("Kestros", reinterpret_cast<std::uintptr_t>(host), instance, 0, database, user, password, "");
    check(joined(calls) == call("SetLibOpen", instance),
          "CallProc chamou SetLibOpen com a instância: " + joined(calls));
    pump(1500);
    const HWND module = moduleWindowIn(host);
    check(module != nullptr && ::IsWindowVisible(module), "a janela do módulo aparece dentro da do host");
    if (module == nullptr)
        return;
    RECT inside{};
    ::GetClientRect(module, &inside);
    check(fillsHost(module, host), "a janela do módulo ocupa a área do host (" + std::to_string(inside.right) + "x" +
                                       std::to_string(inside.bottom) + ")");
    newPosition();
    pump(300);
    check(::IsWindowVisible(module) && fillsHost(module, host), "NewPosition a mostra de novo ocupando o host");
    if (clickConsultar) {
        // "Consultar" sits at the right of the top bar, 81 by 26 pixels, 4 from
        // the top, before "Visões" (81 wide) and the bar's margin of 8, with
        // 5 between the two buttons.
        click(module, POINT{inside.right - 8 - 81 - 5 - 40, 4 + 13});
        std::printf("clique em Consultar\n");
        pump(3000);
    }
    calls.clear();
    ::PostMessageW(module, WM_CLOSE, 0, 0);
    pump(1000);
    check(!::IsWindow(module), "fechar a janela do módulo a destrói");
    check(joined(calls) == call("ResetLibOpen", instance) + " EnabledL1(1)",
          "ao fechar, os call-backs em ordem: " + joined(calls));
    check(::IsWindow(host) && ::IsWindowVisible(host), "o host continua aberto");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "uso: kestros-win32-host BANCO USUARIO SENHA\n");
        return 2;
    }
    const HMODULE module = ::LoadLibraryW(L"Kestros.dll");
    check(module != nullptr, "carrega Kestros.dll");
    if (module == nullptr)
        return 1;
    kestros::abi::CallProcFn callProc = nullptr;
    kestros::abi::NewPositionFn newPosition = nullptr;
    const auto lookUp = [module](const char* name) {
        const FARPROC found = ::GetProcAddress(module, name);
        void* address = nullptr;
        std::memcpy(&address, &found, sizeof address);
        return address;
    };
    if (!checkExports(lookUp, callProc, newPosition))
        return 1;
    // The host may also find them by the ordinals of its own module list.
    const char* const byOrdinal[] = {"CategoryIcon", "SelectIcon", "Category", "Description", "NewPosition", "CallProc"};
    for (WORD ordinal = 1; ordinal <= 6; ++ordinal) {
        const char* name = byOrdinal[ordinal - 1];
        check(::GetProcAddress(module, MAKEINTRESOURCEA(ordinal)) == ::GetProcAddress(module, name),
              "o ordinal " + std::to_string(ordinal) + " é " + name);
    }
    check(windowsOfThisThread() == 0, "carregar o módulo e ler as exportações não abre janela nenhuma");

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = hostWindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KestrosWin32Host";
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    ::RegisterClassW(&windowClass);
    const HWND host = ::CreateWindowExW(0, windowClass.lpszClassName, L"Host Win32", WS_OVERLAPPEDWINDOW, 0, 0,
                                        1060, 640, nullptr, nullptr, windowClass.hInstance, nullptr);
    ::ShowWindow(host, SW_SHOW);
    ::UpdateWindow(host);
    pump(300);

    openAndClose(callProc, newPosition, host, 7, argv[1], argv[2], argv[3], true);
    openAndClose(callProc, newPosition, host, 8, argv[1], argv[2], argv[3], false);

    ::DestroyWindow(host);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    std::printf("%s\n", failures == 0 ? "todas as verificações passaram" : "houve falhas");
    return failures == 0 ? 0 : 1;
}
