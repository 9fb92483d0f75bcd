#!/usr/bin/env python3
"""Asks a window to close as a window manager does: a WM_DELETE_WINDOW client message.

Usage: ferme.py WINDOW_ID (DISPLAY from the environment). Needs only libX11."""
import ctypes
import ctypes.util
import sys

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


ClientMessage = 33
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("ferme.py: no display")
fenetre = int(sys.argv[1], 0)
evenement = XEvent()
evenement.xclient.type = ClientMessage
evenement.xclient.window = fenetre
evenement.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
evenement.xclient.format = 32
evenement.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
evenement.xclient.data[1] = 0  # CurrentTime
if not x11.XSendEvent(display, fenetre, 0, 0, ctypes.byref(evenement)):
    sys.exit("ferme.py: XSendEvent failed")
x11.XFlush(display)
x11.XCloseDisplay(display)
