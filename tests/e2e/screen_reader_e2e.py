#!/usr/bin/python3
"""The built program as a screen reader reads it over the accessibility bus (AT-SPI, through
pyatspi): the five page tabs by caption with the active one selected, a press of "日历"
through the tab's action loading the calendar once, and a link of the mail page in the tree.

Run on a test desktop under scripts/accessibility-session:
    scripts/accessibility-session /usr/bin/python3 tests/e2e/screen_reader_e2e.py BUILD_DIR
The pages come from the project's page server, which logs every request."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(REPO, "bench", "lib"))
import page_server  # noqa: E402
import services  # noqa: E402

BUILD = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(REPO, "build"))
CAPTIONS = ["GMail", "日历", "阅读器", "在线翻译", "GTD"]
MAIL_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>收件箱</title></head>
<body><h1>收件箱</h1><a href="/mail/compose">写邮件</a></body></html>"""


def wait_for(condition, timeout=30.0):
    deadline = time.monotonic() + timeout
    while True:
        try:
            result = condition()
        except Exception:  # an object can go while the program builds its tree
            result = None
        if result or time.monotonic() > deadline:
            return result
        time.sleep(0.1)


def descendants(root, role):
    return pyatspi.utils.findAllDescendants(root, lambda node: node.getRole() == role)


def selected(node):
    return node.getState().contains(pyatspi.STATE_SELECTED)


class Session:
    """The page server and one run of the program, with its own home."""

    def __init__(self, accessibility=None):
        self.work = tempfile.mkdtemp(prefix="pelorin-screen-reader.")
        self.started = []
        rows = services.services(BUILD)
        self.mail, self.calendar = rows[0], rows[1]
        mail_file = os.path.join(self.work, "mail.html")
        with open(mail_file, "w", encoding="utf-8") as page:
            page.write(MAIL_PAGE)
        log = os.path.join(self.work, "requests.log")
        server = subprocess.Popen(
            [page_server.binary(BUILD), "--log", log,
             "--page", self.mail["host"], self.mail["path"], mail_file],
            stdout=subprocess.PIPE, text=True)
        self.started.append(server)
        port = server.stdout.readline().strip()
        assert port.startswith("PORT="), "the page server did not start"
        self.server = page_server.PageServer(server, int(port[5:]), log)

        env = dict(os.environ, HOME=self.work,
                   XDG_CONFIG_HOME=os.path.join(self.work, ".config"),
                   XDG_DATA_HOME=os.path.join(self.work, ".local/share"),
                   XDG_CACHE_HOME=os.path.join(self.work, ".cache"),
                   QTWEBENGINE_CHROMIUM_FLAGS=f'--host-resolver-rules="MAP * 127.0.0.1:'
                                              f'{self.server.port}" --disable-gpu')
        env.pop("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", None)
        if accessibility is not None:
            env["QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"] = accessibility
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        with open(os.path.join(self.work, "pelorin.log"), "wb") as output:
            self.program = subprocess.Popen([os.path.join(BUILD, "src", "pelorin")], env=env,
                                            stdout=output, stderr=output,
                                            stdin=subprocess.DEVNULL)
        self.started.append(self.program)
        self.app = wait_for(self.find_application)
        if not self.app:
            self.close()
            raise AssertionError("Pelorin did not appear on the accessibility bus")

    def program_process(self):
        """The process that runs the pages: the launcher's child (the launcher stays as a watch
        that starts it again after a fault)."""
        try:
            with open(f"/proc/{self.program.pid}/task/{self.program.pid}/children",
                      encoding="utf-8") as children:
                for child in children.read().split():
                    if os.readlink(f"/proc/{child}/exe") == os.readlink(
                            f"/proc/{self.program.pid}/exe"):
                        return int(child)
        except OSError:
            pass
        return self.program.pid

    def find_application(self):
        assert self.program.poll() is None, "Pelorin ended"
        for app in pyatspi.Registry.getDesktop(0):
            if app and app.name.lower() == "pelorin" and \
                    app.get_process_id() == self.program_process():
                return app
        return None

    def close(self):
        self.server.process.stdout.close()
        for process in reversed(self.started):
            process.terminate()
            try:
                process.wait(20)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def requests_for(self, service):
        return sum(1 for _, host, target in self.server.requests()
                   if host == service["host"] and target == service["target"])

    def mail_links(self):
        return [link for link in descendants(self.app, pyatspi.ROLE_LINK) if link.name == "写邮件"]


class ScreenReaderE2E(unittest.TestCase):
    """The program as it starts, the engine's accessibility left to its default."""

    @classmethod
    def setUpClass(cls):
        cls.session = Session()
        cls.app, cls.server = cls.session.app, cls.session.server
        cls.mail, cls.calendar = cls.session.mail, cls.session.calendar

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def requests_for(self, service):
        return self.session.requests_for(service)

    def tabs(self):
        lists = descendants(self.app, pyatspi.ROLE_PAGE_TAB_LIST)
        self.assertEqual(len(lists), 1, "one page-tab list")
        return {tab.name: tab for tab in lists[0] if tab.getRole() == pyatspi.ROLE_PAGE_TAB}

    def test_1_the_five_tabs_are_found_by_caption_with_the_mail_tab_selected(self):
        tabs = wait_for(lambda: self.tabs() if len(self.tabs()) == 5 else None)
        self.assertIsNotNone(tabs, "five page tabs")
        self.assertEqual(sorted(tabs), sorted(CAPTIONS))
        self.assertEqual([name for name, tab in tabs.items() if selected(tab)], ["GMail"])
        for name, tab in tabs.items():
            extents = tab.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            self.assertGreater(extents.width, 56, f"{name} is as wide as its caption and more")
            self.assertEqual(extents.height, 20, name)

    def test_2_a_link_of_the_mail_page_is_in_the_tree(self):
        self.assertIsNotNone(wait_for(lambda: self.server.first_request(
            self.mail["host"], self.mail["target"])), "the mail page was asked for")
        links = wait_for(self.session.mail_links)
        self.assertTrue(links, "the mail page's link")
        self.assertTrue(links[0].getState().contains(pyatspi.STATE_SHOWING))
        self.assertEqual([document.name for document in
                          descendants(self.app, pyatspi.ROLE_DOCUMENT_WEB)], ["收件箱"])

    def test_3_pressing_the_calendar_tab_loads_the_calendar_once(self):
        calendar = self.tabs()["日历"]
        action = calendar.queryAction()
        names = [action.getName(index) for index in range(action.nActions)]
        self.assertEqual([name.lower() for name in names], ["press"])
        self.assertEqual(self.requests_for(self.calendar), 0, "not loaded before it is shown")
        action.doAction(0)
        self.assertTrue(wait_for(lambda: self.requests_for(self.calendar) == 1))
        self.assertTrue(wait_for(lambda: selected(self.tabs()["日历"])))
        self.assertFalse(selected(self.tabs()["GMail"]))
        self.assertEqual(self.session.mail_links(), [], "the hidden mail page is left out")
        self.assertTrue(wait_for(lambda: [document.name for document in
                                          descendants(self.app, pyatspi.ROLE_DOCUMENT_WEB)]
                                 == ["bench"]), "the calendar's page (the server's plain one)")
        action.doAction(0)  # on the active tab: nothing
        time.sleep(1.0)
        self.assertEqual(self.requests_for(self.calendar), 1)


class ScreenReaderE2EWithTheEnginesAccessibilityOff(unittest.TestCase):
    """A user's QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY=0 keeps the pages out of the tree; the
    program's own controls stay in it."""

    def test_the_tabs_are_there_and_the_pages_content_is_not(self):
        session = Session(accessibility="0")
        try:
            self.assertIsNotNone(wait_for(lambda: session.server.first_request(
                session.mail["host"], session.mail["target"])), "the mail page was asked for")
            self.assertTrue(wait_for(lambda: descendants(session.app, pyatspi.ROLE_PAGE_TAB)))
            time.sleep(5.0)  # long enough for the page's tree to come, were it built
            self.assertEqual(session.mail_links(), [])
        finally:
            session.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
