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

#include <xcb/xcb.h>

namespace q7 {

namespace {

// Whether the X server gives the keyboard to `fenetre` itself; false off X11.
bool ClavierDansFenetre(QWidget* fenetre) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !fenetre->windowHandle()) return false;
    xcb_connection_t* connexion = x11->connection();
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(connexion, xcb_get_input_focus(connexion), nullptr), &std::free);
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
