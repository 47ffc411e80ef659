"""The person of bench/soak: what they do in either program on the real pages, each step
waited for until the program has done it (the page asked for, the window there or gone)."""
import sys
import time

import mail_server
import polling
import real_pages
import x11

# The Calendar page (DokuWiki's welcome page) gets a button that opens another page of the
# same site in a window with features, as a webmail opens a message in a window of its own.
# It sits in the page's bottom right corner, clear of trayer's panel, in a colour of its own.
POPUP_COLOUR = (0xFF, 0x00, 0xFF)
POPUP_PAGE = "/doku.php?id=wiki:dokuwiki&popup="
POPUP_BUTTON = {
    "settings": "$conf['htmlok'] = 1;\n",
    "append": {"wiki:welcome": (
        '\n<html><button style="position: fixed; right: 40px; bottom: 60px; width: 160px; '
        'height: 60px; background: #ff00ff; border: 0; z-index: 1000" '
        "onclick=\"window.open('" + POPUP_PAGE + "' + Date.now(), 'popup' + Date.now(), "
        "'width=640,height=480')\">popup</button></html>\n")},
}
CALENDAR = 1
RESTING = 2.0  # seconds hidden in each hide and show
POPUP_SHOWN = 1.0  # seconds the popup stays up once its page is asked for
MESSAGE_ATTEMPTS = 3  # clicks into the message list before a message's not opening fails
MESSAGE_WAIT = 10.0  # seconds for the preview's request after each


def new_mail(number):
    return mail_server.text_message(
        f"New mail {number}", "Dan Example <dan@example.org>",
        f"Message {number} of the day.\n\n" + "A line of the message's text.\n" * 20,
        time.time())


class User:
    def __init__(self, bench, apps, program):
        self.bench, self.apps, self.program = bench, apps, program
        self.x = bench.x
        self.process = self.window = self.centres = None

    # -- the start: logged in, each page shown once ----------------------------------------
    def start(self):
        bench, apps = self.bench, self.apps
        if self.program == "pelorin":
            self.process = bench.start_pelorin(None, apps.rules)
            self.window = bench.wait_window(bench.pelorin_windows, self.process)
        else:
            self.process = bench.start_chromium(
                None, [apps.url(s) for s in bench.services], app=False, rules=apps.rules,
                preferences=real_pages.NO_PASSWORD_MANAGER)
            self.window = bench.wait_window(bench.chromium_windows, self.process)
        bench.wait_maximized(self.window)
        real_pages.log_in(bench, apps, self.window, self.process,
                          lambda t: t.startswith("/?_task=mail"))
        if self.program == "pelorin":
            self.centres = real_pages.load_other_tabs(bench, apps, self.window)[0]
        else:
            for service in bench.services[1:]:
                apps.wiki.wait_request(service["host"], service["target"], process=self.process)
            for index in [*range(1, len(bench.services)), 0]:
                self.show_tab(index)
                time.sleep(1.5)

    def check_alive(self):
        if self.process.poll() is not None:
            sys.exit(f"bench/soak: {self.program} ended (exit {self.process.returncode})")

    def _activate(self, window=None):
        real_pages.xdotool("windowactivate", "--sync", str(window or self.window))

    # -- what the person does --------------------------------------------------------------
    def show_tab(self, index):
        if self.program == "pelorin":
            self.x.click(*self.centres[index])
            time.sleep(0.6)  # past the double-click interval, so the next press counts
        else:
            self._activate()
            self.x.key("Control_L", str(index + 1))

    def reload(self, index):
        """F5 on the tab in front (index), after a click on a blank part of its page (the
        wiki's right margin, Roundcube's message pane) that puts the keyboard there, waited for
        until its page is asked for again."""
        service = self.bench.services[index]
        left, top, width, height = self.x.geometry(self.window)
        since = time.time()
        self._activate()
        self.x.click(left + width - 60, top + height // 2 + 100)
        self.x.key("F5")
        if index == 0:
            self._wait_mail(lambda t: t.startswith("/?_task=mail&_mbox=INBOX"), since)
        else:
            self.apps.wiki.wait_request_matching(
                service["host"], lambda t: t == service["target"], timeout=30,
                process=self.process, since=since)

    def open_another_message(self, key):
        """The mail tab in front: a click into the message list (which opens the message under
        it, or the first), then Home or End; waits for a message opened in the preview. Done
        again, as a person would, when nothing opens: right after the mail tab's reload the
        list may not be in yet, and the click and the key go nowhere."""
        left, top, width, height = self.x.geometry(self.window)
        since = time.time()
        self._activate()
        for attempt in range(MESSAGE_ATTEMPTS):
            self.x.click(left + 460, top + height - 120)
            time.sleep(0.6)
            self.x.key(key)
            try:
                self._wait_mail(lambda t: "_action=preview" in t and "_uid=" in t, since,
                                timeout=MESSAGE_WAIT)
                return
            except RuntimeError:
                if attempt == MESSAGE_ATTEMPTS - 1 or self.process.poll() is not None:
                    raise

    def open_and_close_popup(self):
        """The Calendar tab's button pressed, the popup's page waited for, the popup closed
        with alt+F4, and the mail tab in front again."""
        self.show_tab(CALENDAR)
        time.sleep(1.0)
        button = self._find_popup_button()
        before = set(self._windows())
        since = time.time()
        self.x.click(*button)
        popup = self._wait(lambda: next(iter(set(self._windows()) - before), None), 20,
                           "no popup window")
        self.apps.wiki.wait_request_matching(
            self.bench.services[CALENDAR]["host"], lambda t: t.startswith(POPUP_PAGE),
            timeout=30, process=self.process, since=since)
        time.sleep(POPUP_SHOWN)
        self._activate(popup)
        self.x.key("Alt_L", "F4")
        self._wait(lambda: popup not in self._windows(), 20, "the popup did not close")
        self.show_tab(0)

    def hide_and_show(self):
        """Pelorin: closed to the tray and restored with a double click on its tray icon;
        Chromium: minimized and activated."""
        self.bench.hide(self.program, self.window)
        time.sleep(RESTING)
        if self.program == "pelorin":
            icon = self._wait(self.x.tray_icon, 10, "no tray icon")
            self.x.double_click(icon[0] + icon[2] // 2, icon[1] + icon[3] // 2)
            self._wait(lambda: self.window in self.bench.pelorin_windows(), 10,
                       "Pelorin's window did not come back from the tray")
        else:
            self._activate()
            self._wait(lambda: self.x.viewable(self.window), 10,
                       "Chromium's window did not come back")
        time.sleep(0.6)  # past the double-click interval, so the next press counts

    # -- helpers ---------------------------------------------------------------------------
    def _windows(self):
        """The program's viewable top-level windows of a window's size (not its tooltips or
        hover cards)."""
        if self.program == "pelorin":
            found = self.x.find("Pelorin")
        else:
            found = self.bench.chromium_windows()
        sizes = ((w, self.x.geometry(w) or (0, 0, 0, 0)) for w in found)
        return [w for w, (_, _, width, height) in sizes if width >= 400 and height >= 300]

    def _find_popup_button(self):
        left, top, width, height = self.x.geometry(self.window)
        corner_left, corner_top = left + width - 400, top + height - 250
        rows = self.x.region(corner_left, corner_top, 400, 250)
        hits = [(column, row) for row, pixels in enumerate(rows)
                for column, colour in enumerate(pixels) if x11.near(colour, POPUP_COLOUR)]
        if len(hits) < 100:
            raise RuntimeError("the Calendar page's popup button is not on screen")
        columns, rows_hit = [c for c, _ in hits], [r for _, r in hits]
        return (corner_left + (min(columns) + max(columns)) // 2,
                corner_top + (min(rows_hit) + max(rows_hit)) // 2)

    def _wait_mail(self, predicate, since, timeout=30):
        self.apps.webmail.wait_request_matching(self.bench.services[0]["host"], predicate,
                                                timeout=timeout, process=self.process,
                                                since=since)

    def _wait(self, predicate, timeout, failure):
        found = polling.wait_for(predicate, timeout, interval=0.02)
        if not found:
            raise RuntimeError(f"{self.program}: {failure}")
        return found
