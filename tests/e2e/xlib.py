"""The few Xlib calls the end-to-end tests need, through ctypes.

Reading a window's pixels (XGetImage), pressing keys (XTEST), asking a window to close the way a
window manager does (a WM_DELETE_WINDOW client message), and recording what
other clients ask of the server (the RECORD extension), so that a window
which lives only a few milliseconds can still be checked.
"""

import ctypes
import ctypes.util
import struct
import time
from ctypes import (CFUNCTYPE, POINTER, Structure, Union, byref, c_char_p, c_int,
                    c_long, c_ubyte, c_uint, c_ulong, c_ushort, c_void_p)

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")

CLIENT_MESSAGE = 33
Z_PIXMAP = 2
ALL_PLANES = c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)
RECORD_FUTURE_CLIENTS = 2
RECORD_FROM_CLIENT = 1
OPCODE_CONFIGURE_WINDOW = 12
OPCODE_CHANGE_PROPERTY = 18


class _ClientMessage(Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int),
                ("display", c_void_p), ("window", c_ulong), ("message_type", c_ulong),
                ("format", c_int), ("data", c_long * 5)]


class _Event(Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", c_long * 24)]


class _Image(Structure):
    # The leading fields of XImage, up to the ones read here.
    _fields_ = [("width", c_int), ("height", c_int), ("xoffset", c_int), ("format", c_int),
                ("data", POINTER(c_ubyte)), ("byte_order", c_int), ("bitmap_unit", c_int),
                ("bitmap_bit_order", c_int), ("bitmap_pad", c_int), ("depth", c_int),
                ("bytes_per_line", c_int), ("bits_per_pixel", c_int), ("red_mask", c_ulong),
                ("green_mask", c_ulong), ("blue_mask", c_ulong)]


class _Range8(Structure):
    _fields_ = [("first", c_ubyte), ("last", c_ubyte)]


class _Range16(Structure):
    _fields_ = [("first", c_ushort), ("last", c_ushort)]


class _ExtRange(Structure):
    _fields_ = [("ext_major", _Range8), ("ext_minor", _Range16)]


class _RecordRange(Structure):
    _fields_ = [("core_requests", _Range8), ("core_replies", _Range8),
                ("ext_requests", _ExtRange), ("ext_replies", _ExtRange),
                ("delivered_events", _Range8), ("device_events", _Range8),
                ("errors", _Range8), ("client_started", c_int), ("client_died", c_int)]


class _InterceptData(Structure):
    _fields_ = [("id_base", c_ulong), ("server_time", c_ulong), ("client_seq", c_ulong),
                ("category", c_int), ("client_swapped", c_int),
                ("data", POINTER(c_ubyte)), ("data_len", c_ulong)]


_INTERCEPT = CFUNCTYPE(None, c_void_p, POINTER(_InterceptData))
_ERROR_HANDLER = CFUNCTYPE(c_int, c_void_p, c_void_p)

_x11.XOpenDisplay.restype = c_void_p
_x11.XOpenDisplay.argtypes = [c_char_p]
_x11.XCloseDisplay.argtypes = [c_void_p]
_x11.XInternAtom.restype = c_ulong
_x11.XInternAtom.argtypes = [c_void_p, c_char_p, c_int]
_x11.XSendEvent.argtypes = [c_void_p, c_ulong, c_int, c_long, c_void_p]
_x11.XFlush.argtypes = [c_void_p]
_x11.XSync.argtypes = [c_void_p, c_int]
_x11.XGetImage.restype = POINTER(_Image)
_x11.XGetImage.argtypes = [c_void_p, c_ulong, c_int, c_int, c_uint, c_uint, c_ulong, c_int]
_x11.XFree.argtypes = [c_void_p]
_x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
_x11.XStringToKeysym.restype = c_ulong
_x11.XStringToKeysym.argtypes = [c_char_p]
_x11.XKeysymToKeycode.restype = c_ubyte
_x11.XKeysymToKeycode.argtypes = [c_void_p, c_ulong]
_xtst.XTestFakeKeyEvent.argtypes = [c_void_p, c_uint, c_int, c_ulong]
_xtst.XRecordAllocRange.restype = POINTER(_RecordRange)
_xtst.XRecordCreateContext.restype = c_ulong
_xtst.XRecordCreateContext.argtypes = [c_void_p, c_int, POINTER(c_ulong), c_int,
                                       POINTER(POINTER(_RecordRange)), c_int]
_xtst.XRecordEnableContextAsync.argtypes = [c_void_p, c_ulong, _INTERCEPT, c_void_p]
_xtst.XRecordProcessReplies.argtypes = [c_void_p]
_xtst.XRecordDisableContext.argtypes = [c_void_p, c_ulong]
_xtst.XRecordFreeContext.argtypes = [c_void_p, c_ulong]
_xtst.XRecordFreeData.argtypes = [POINTER(_InterceptData)]


# A window that has just gone away answers with an X error; the tests find out
# from what they read, so the errors only need to not end the process.
@_ERROR_HANDLER
def _ignore_errors(_display, _event):
    return 0


_x11.XSetErrorHandler(_ignore_errors)


class Display:
    def __init__(self, name):
        self.handle = _x11.XOpenDisplay(name.encode())
        if not self.handle:
            raise RuntimeError(f"cannot open display {name}")

    def close(self):
        _x11.XCloseDisplay(self.handle)

    def atom(self, name):
        return _x11.XInternAtom(self.handle, name.encode(), 0)

    def ask_to_close(self, window):
        """What a window manager sends for the close button or Alt+F4."""
        event = _Event()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self.atom("WM_PROTOCOLS")
        event.xclient.format = 32
        event.xclient.data[0] = self.atom("WM_DELETE_WINDOW")
        _x11.XSendEvent(self.handle, window, 0, 0, byref(event))
        _x11.XFlush(self.handle)

    def press_key(self, name):
        """Presses and releases the key with the keysym name, as the keyboard
        would (to the window that has the focus). Answers the moment the
        press was sent."""
        code = _x11.XKeysymToKeycode(self.handle, _x11.XStringToKeysym(name.encode()))
        _xtst.XTestFakeKeyEvent(self.handle, code, 1, 0)
        _x11.XFlush(self.handle)
        sent = time.monotonic()
        _xtst.XTestFakeKeyEvent(self.handle, code, 0, 0)
        _x11.XFlush(self.handle)
        return sent

    def pixels(self, window, width, height):
        """The window's pixels as rows of (r, g, b), or None if it cannot be read."""
        image = _x11.XGetImage(self.handle, window, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                raise RuntimeError(f"unexpected {im.bits_per_pixel} bits per pixel")
            raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            rows = []
            for y in range(im.height):
                line = raw[y * im.bytes_per_line:y * im.bytes_per_line + 4 * im.width]
                rows.append([(p >> 16 & 255, p >> 8 & 255, p & 255)
                             for p in struct.unpack(f"<{im.width}I", line)])
            return rows
        finally:
            _x11.XFree(im.data)
            _x11.XFree(image)


class Recorder:
    """Records the window titles and sizes that new clients ask for.

    Start it before the client connects; call poll() now and then to take in
    what has been recorded so far.
    """

    def __init__(self, name):
        self.control = Display(name)
        self.data = Display(name)
        self.net_wm_name = self.control.atom("_NET_WM_NAME")
        self.titles = []   # every _NET_WM_NAME set, in order
        self.sizes = []    # every (width, height) a ConfigureWindow set, in order
        clients = c_ulong(RECORD_FUTURE_CLIENTS)
        ranges = _xtst.XRecordAllocRange()
        ranges.contents.core_requests.first = OPCODE_CONFIGURE_WINDOW
        ranges.contents.core_requests.last = OPCODE_CHANGE_PROPERTY
        self.context = _xtst.XRecordCreateContext(self.control.handle, 0, byref(clients), 1,
                                                  byref(ranges), 1)
        _x11.XFree(ranges)
        _x11.XSync(self.control.handle, 0)
        self._callback = _INTERCEPT(self._intercept)
        _xtst.XRecordEnableContextAsync(self.data.handle, self.context, self._callback, None)

    def _intercept(self, _closure, recorded):
        data = recorded.contents
        if data.category == RECORD_FROM_CLIENT and not data.client_swapped:
            self._request(ctypes.string_at(data.data, data.data_len * 4))
        _xtst.XRecordFreeData(recorded)

    def _request(self, request):
        opcode = request[0]
        if opcode == OPCODE_CHANGE_PROPERTY:
            _window, prop, _type, _format, units = struct.unpack_from("<IIIB3xI", request, 4)
            if prop == self.net_wm_name:
                self.titles.append(request[24:24 + units].decode("utf-8", "replace"))
        elif opcode == OPCODE_CONFIGURE_WINDOW:
            _window, mask = struct.unpack_from("<IH", request, 4)
            values = {}
            offset = 12
            for bit in range(7):
                if mask & (1 << bit):
                    values[bit] = struct.unpack_from("<I", request, offset)[0]
                    offset += 4
            if 2 in values and 3 in values:
                self.sizes.append((values[2], values[3]))

    def poll(self):
        _xtst.XRecordProcessReplies(self.data.handle)

    def close(self):
        _xtst.XRecordDisableContext(self.control.handle, self.context)
        _xtst.XRecordFreeContext(self.control.handle, self.context)
        _x11.XSync(self.control.handle, 0)
        self.data.close()
        self.control.close()
