"""The X11 calls the benchmarks need, through python-xlib (Debian's python3-xlib): the window
tree, a window's class, title and place, pixels of the root window, and synthetic clicks and
keys (XTEST). Polling through one open connection costs well under a millisecond, where a run
of xdotool or import costs several, so a poll loop can time events to a few milliseconds.

Windows are passed around as plain X ids. A window can vanish between the tree query and the
look at it: its BadWindow reads as "no such window" here, never as an error that ends the run.
"""
from Xlib import X, XK, Xatom, display, error
from Xlib.ext import xtest


class Display:
    def __init__(self):
        try:
            self.conn = display.Display()
        except error.DisplayError as failure:
            raise RuntimeError(f"cannot open the X display (DISPLAY unset?): {failure}")
        if not self.conn.has_extension("XTEST"):
            raise RuntimeError("the X server has no XTEST extension")
        screen = self.conn.screen()
        self.root = screen.root.id
        self._root = screen.root
        formats = {f.depth: f for f in self.conn.display.info.pixmap_formats}
        # Xvfb's 24-bit screen keeps a pixel in 32 bits, red in bits 16-23: what is read here.
        if formats[screen.root_depth].bits_per_pixel != 32:
            raise RuntimeError(f"the screen's depth {screen.root_depth} is not held in 32 bits")
        self._byte_order = "little" if self.conn.display.info.image_byte_order == X.LSBFirst \
            else "big"

    def _window(self, window):
        return self.conn.create_resource_object("window", window)

    def children(self, window):
        try:
            return [child.id for child in self._window(window).query_tree().children]
        except error.XError:
            return []

    def all_windows(self):
        pending, seen = [self.root], []
        while pending:
            window = pending.pop()
            seen.append(window)
            pending.extend(self.children(window))
        return seen

    def viewable(self, window):
        try:
            return self._window(window).get_attributes().map_state == X.IsViewable
        except error.XError:
            return False

    def window_class(self, window):
        try:
            names = self._window(window).get_wm_class()
        except error.XError:
            return None
        return names[1] if names else None

    def title(self, window):
        # WM_NAME as it is, whatever its type: Qt sets it as UTF8_STRING.
        try:
            name = self._window(window).get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
        except error.XError:
            return None
        if name is None or name.format != 8 or not name.value:
            return None
        value = name.value
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else value

    def find(self, window_class, title=None, viewable=True):
        """Windows of that class (and title), viewable ones only unless told otherwise."""
        return [w for w in self.all_windows()
                if self.window_class(w) == window_class
                and (title is None or self.title(w) == title)
                and (not viewable or self.viewable(w))]

    def geometry(self, window):
        """(x, y, width, height) of the window's inside, in root coordinates; None once it
        has gone."""
        try:
            size = self._window(window).get_geometry()
            place = self._root.translate_coords(self._window(window), 0, 0)
        except error.XError:
            return None
        return place.x, place.y, size.width, size.height

    def tray_icon(self):
        """(x, y, width, height) of the first icon docked in trayer's panel, or None."""
        for panel in self.all_windows():
            if "trayer" not in (self.window_class(panel) or "").lower() or \
                    not self.viewable(panel):
                continue
            for inner in self.all_windows_under(panel):
                box = self.geometry(inner) if self.viewable(inner) else None
                if box and 8 <= box[2] <= 64 and 8 <= box[3] <= 64:
                    return box
        return None

    def all_windows_under(self, window):
        pending, seen = list(self.children(window)), []
        while pending:
            inner = pending.pop()
            seen.append(inner)
            pending.extend(self.children(inner))
        return seen

    def _image(self, x, y, width, height):
        try:
            return self._root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data
        except error.XError:  # partly off the screen
            return None

    def _rgb(self, data, offset):
        value = int.from_bytes(data[offset:offset + 4], self._byte_order)
        return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF

    def pixel(self, x, y):
        """The (r, g, b) on screen at root coordinates x, y."""
        data = self._image(x, y, 1, 1)
        return self._rgb(data, 0) if data else None

    def region(self, x, y, width, height):
        """Rows of (r, g, b) of a rectangle of the screen, in root coordinates."""
        data = self._image(x, y, width, height)
        if not data:
            return []
        # 32-bit pixels need no padding at the end of a row.
        return [[self._rgb(data, 4 * (row * width + column)) for column in range(width)]
                for row in range(height)]

    def _fake(self, event_type, detail=0, x=0, y=0):
        xtest.fake_input(self.conn, event_type, detail, x=x, y=y)

    def click(self, x, y, button=1):
        self._fake(X.MotionNotify, x=x, y=y)
        self._fake(X.ButtonPress, button)
        self._fake(X.ButtonRelease, button)
        self.conn.sync()

    def press(self, x, y, button=1):
        """Moves there and presses, returning once the server has the press."""
        self._fake(X.MotionNotify, x=x, y=y)
        self.conn.sync()
        self._fake(X.ButtonPress, button)
        self.conn.sync()

    def release(self, button=1):
        self._fake(X.ButtonRelease, button)
        self.conn.sync()

    def double_click(self, x, y, button=1):
        self.click(x, y, button)
        self.click(x, y, button)

    def key(self, *names):
        """Presses the keys (keysym names such as "Alt_L", "F4") in order, then releases
        them in reverse: a key combination to the focused window."""
        codes = [self.conn.keysym_to_keycode(XK.string_to_keysym(name)) for name in names]
        if not all(codes):
            raise RuntimeError(f"no key for {' + '.join(names)} in the keyboard map")
        for code in codes:
            self._fake(X.KeyPress, code)
        for code in reversed(codes):
            self._fake(X.KeyRelease, code)
        self.conn.sync()


def near(colour, wanted, tolerance=24):
    return colour is not None and all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))
