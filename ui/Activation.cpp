// The window's activation after a dialog, checked against the X server's own keyboard focus.
#include "ui/Activation.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>

#include <dlfcn.h>
#include <xcb/xcb.h>

namespace q7 {

namespace {

// Whether the X server gives the keyboard to `fenetre` itself; false off X11. libxcb is the
// one Qt's X11 plugin loaded: looked up when asked, a program linked to it would resolve
// every one of its symbols against it too at start-up (1.8 million instructions).
bool ClavierDansFenetre(QWidget* fenetre) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !fenetre->windowHandle()) return false;
    static const auto demande = reinterpret_cast<decltype(&xcb_get_input_focus)>(
        dlsym(RTLD_DEFAULT, "xcb_get_input_focus"));
    static const auto reponse = reinterpret_cast<decltype(&xcb_get_input_focus_reply)>(
        dlsym(RTLD_DEFAULT, "xcb_get_input_focus_reply"));
    if (!demande || !reponse) return false;
    xcb_connection_t* connexion = x11->connection();
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        reponse(connexion, demande(connexion), nullptr), &std::free);
    return focus && focus->focus == static_cast<xcb_window_t>(fenetre->winId());
}

// The keyboard is the window's, but Qt has no active window: Qt is told, and sends the
// activation and the focus to the window's focused control, as after any activation.
void Rattrape(QWidget* fenetre) {
    if (!fenetre->isVisible() || QApplication::activeWindow() ||
        QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return;
    if (ClavierDansFenetre(fenetre)) QApplication::setActiveWindow(fenetre);
}

} // namespace

void ActiveFenetre(QWidget* fenetre) {
    fenetre->activateWindow();
    Rattrape(fenetre);
    // The window manager may hand the keyboard over a moment later.
    const QPointer<QWidget> garde(fenetre);
    for (const int ms : {50, 250})
        QTimer::singleShot(ms, fenetre, [garde] {
            if (garde) Rattrape(garde);
        });
}

} // namespace q7
