"""Reads pixels of an X server's screen through libxcb with ctypes: fast enough to watch a
window that lives a tenth of a second, and needs no tool beyond the library Qt links anyway."""
import ctypes

_xcb = ctypes.CDLL("libxcb.so.1")
_libc = ctypes.CDLL(None)


class _Cookie(ctypes.Structure):
    _fields_ = [("sequence", ctypes.c_uint)]


class _ScreenIterator(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(ctypes.c_uint32)), ("rem", ctypes.c_int),
                ("index", ctypes.c_int)]


_xcb.xcb_connect.restype = ctypes.c_void_p
_xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
_xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
_xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
_xcb.xcb_get_setup.restype = ctypes.c_void_p
_xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
_xcb.xcb_setup_roots_iterator.restype = _ScreenIterator
_xcb.xcb_setup_roots_iterator.argtypes = [ctypes.c_void_p]
_xcb.xcb_get_image.restype = _Cookie
_xcb.xcb_get_image.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_int16,
                               ctypes.c_int16, ctypes.c_uint16, ctypes.c_uint16, ctypes.c_uint32]
_xcb.xcb_get_image_reply.restype = ctypes.c_void_p
_xcb.xcb_get_image_reply.argtypes = [ctypes.c_void_p, _Cookie, ctypes.c_void_p]
_xcb.xcb_get_image_data.restype = ctypes.POINTER(ctypes.c_uint8)
_xcb.xcb_get_image_data.argtypes = [ctypes.c_void_p]
_xcb.xcb_get_image_data_length.argtypes = [ctypes.c_void_p]
_libc.free.argtypes = [ctypes.c_void_p]

_Z_PIXMAP = 2


class ScreenPixels:
    """One connection to the display; pixel() answers (r, g, b) of the root window, which on a
    24-bit server shows whatever window is on top there."""

    def __init__(self, display):
        self._connection = _xcb.xcb_connect(display.encode(), None)
        if _xcb.xcb_connection_has_error(self._connection):
            _xcb.xcb_disconnect(self._connection)
            raise RuntimeError("cannot connect to the X server %s" % display)
        # The first screen's root window is the first field of its description.
        self._root = _xcb.xcb_setup_roots_iterator(_xcb.xcb_get_setup(self._connection)).data[0]

    def close(self):
        _xcb.xcb_disconnect(self._connection)

    def pixel(self, x, y):
        cookie = _xcb.xcb_get_image(self._connection, _Z_PIXMAP, self._root, x, y, 1, 1,
                                    0xFFFFFFFF)
        reply = _xcb.xcb_get_image_reply(self._connection, cookie, None)
        if not reply:
            raise RuntimeError("the X server gave no pixel at %d,%d" % (x, y))
        try:
            if _xcb.xcb_get_image_data_length(reply) < 4:
                raise RuntimeError("a pixel of an unexpected depth at %d,%d" % (x, y))
            data = _xcb.xcb_get_image_data(reply)
            return data[2], data[1], data[0]  # little-endian BGRX
        finally:
            _libc.free(reply)
