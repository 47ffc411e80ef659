"""One benchmark run: its own test desktop and page server, fresh profiles, starting Pelorin
and Debian's Chromium on them, and cleaning up (every process it started, by PID)."""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import certificate
import page_server
import polling
import process_tree
import services
import tab_strip
import x11

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAIN_TITLE = "Pelorin - Version 0.2.2"

# Maximized, as Pelorin's window starts: both draw the same screen area.
CHROMIUM_FLAGS = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--start-maximized"]
DEFAULT_SCREEN = "1280x800"
PROGRAMS = ("pelorin", "chromium")


def screen_size(text):
    """WIDTHxHEIGHT, as the test desktop takes it."""
    width, _, height = text.partition("x")
    if not (width.isdigit() and height.isdigit() and int(width) >= 640 and int(height) >= 480):
        raise argparse.ArgumentTypeError(f"a screen size is WIDTHxHEIGHT (640x480 at least), "
                                         f"not {text}")
    return int(width), int(height)


def programs_list(text):
    chosen = [name for name in text.split(",") if name]
    if not chosen or any(name not in PROGRAMS for name in chosen):
        raise argparse.ArgumentTypeError(f"takes {', '.join(PROGRAMS)} or both, not {text}")
    return [name for name in PROGRAMS if name in chosen]


class Bench:
    """One benchmark run: call start(), then use it; close() (also at exit) undoes all."""

    def __init__(self, name, description, extra_args=None, packages="--bench"):
        parser = argparse.ArgumentParser(prog=f"bench/{name}", description=description)
        parser.add_argument("--build", default=os.environ.get("PELORIN_BUILD_DIR", "build"),
                            help="Pelorin's build directory (env PELORIN_BUILD_DIR; "
                                 "default: build), relative to the repository")
        parser.add_argument("--pelorin-env", action="append", default=[], metavar="NAME=VALUE",
                            help="what-if runs: an extra environment variable for Pelorin")
        parser.add_argument("--pelorin-flags", default="", metavar="FLAGS",
                            help="what-if runs: engine switches added to "
                                 "QTWEBENGINE_CHROMIUM_FLAGS")
        parser.add_argument("--screen", type=screen_size, default=screen_size(DEFAULT_SCREEN),
                            metavar="WxH", help="the test desktop's screen size (default "
                                                f"{DEFAULT_SCREEN}); both programs maximized")
        parser.add_argument("--programs", type=programs_list, default=list(PROGRAMS),
                            metavar="LIST", help="what-if runs of memory, resting, hidden-cpu, "
                                                 "stall, animation-cpu and soak: measure only "
                                                 "these (pelorin,chromium); a ratio is printed "
                                                 "when both are")
        if extra_args:
            extra_args(parser)
        self.args = parser.parse_args()
        self.programs = self.args.programs
        self.name = name
        self.packages = packages  # the scripts/setup-packages set the run needs
        build = self.args.build
        self.build_dir = build if os.path.isabs(build) else os.path.join(REPO, build)
        self.binary = os.path.join(self.build_dir, "src", "pelorin")
        self.server_binary = page_server.binary(self.build_dir)
        self.services = services.services(self.build_dir)
        self.started = []  # Popen objects, in start order
        self.desktop = None
        self.workdir = None
        self.display = None
        self._runs = 0

    # -- set-up ------------------------------------------------------------------------
    def start(self):
        subprocess.run([os.path.join(REPO, "scripts", "setup-packages"), self.packages],
                       check=True)
        for built in (self.binary, self.server_binary):
            if not os.access(built, os.X_OK):
                sys.exit(f"bench/{self.name}: no {built}; build first: cmake -S . -B "
                         f"{self.args.build} -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "
                         f"-DPELORIN_BUILD_TESTS=ON && ninja -C {self.args.build} (the page "
                         f"server is built with the tests, or alone with -DPELORIN_BUILD_BENCH=ON)")
        self.workdir = tempfile.mkdtemp(prefix=f"pelorin-bench-{self.name}.")
        for stop in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(stop, self._on_signal)
        self.page_args = services.write_pages(self.services, self.workdir)
        self.cert, self.key, self.spki_hash = certificate.make_certificate(
            self.workdir, {s["host"] for s in self.services})
        self._start_desktop()
        self.x = x11.Display()
        return self

    def _on_signal(self, number, frame):
        self.close()
        sys.exit(128 + number)

    def _start_desktop(self):
        width, height = self.args.screen
        env = dict(os.environ, TEST_DESKTOP_SCREEN=f"{width}x{height}")
        self.desktop = subprocess.Popen([os.path.join(REPO, "scripts", "test-desktop")],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, start_new_session=True, env=env)
        line = self.desktop.stdout.readline().strip()
        if not line.startswith("DISPLAY="):
            sys.exit(f"bench/{self.name}: the test desktop did not start: "
                     f"{self.desktop.stderr.read()}")
        self.display = line.split("=", 1)[1]
        os.environ["DISPLAY"] = self.display

    # -- clean-up ----------------------------------------------------------------------
    def stop(self, process, timeout=10):
        """Ends a process we started and everything below it: SIGTERM, then SIGKILL."""
        if process.poll() is not None:
            return
        tree = process_tree.descendants(process.pid)
        for pid in tree:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            pass
        for pid in tree:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        process.wait()
        if process in self.started:
            self.started.remove(process)

    def close(self):
        for process in reversed(list(self.started)):
            self.stop(process)
        if self.desktop and self.desktop.poll() is None:
            self.desktop.send_signal(signal.SIGTERM)  # its trap stops Xvfb, icewm, trayer
            try:
                self.desktop.wait(20)
            except subprocess.TimeoutExpired:
                self.desktop.kill()
                self.desktop.wait()
        self.desktop = None
        if self.workdir:
            shutil.rmtree(self.workdir, ignore_errors=True)
            self.workdir = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- servers and browsers ----------------------------------------------------------
    def fresh_dir(self, kind):
        self._runs += 1
        path = os.path.join(self.workdir, f"{kind}-{self._runs}")
        os.makedirs(path)
        return path

    def start_server(self, tls):
        directory = self.fresh_dir("server")
        log = os.path.join(directory, "requests.log")
        command = [self.server_binary, "--log", log, *self.page_args]
        if tls:
            command += ["--tls", self.cert, self.key]
        process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
        self.started.append(process)
        line = process.stdout.readline().strip()
        if not line.startswith("PORT="):
            sys.exit(f"bench/{self.name}: the page server did not start")
        return page_server.PageServer(process, int(line[5:]), log)

    def home_environment(self, home):
        env = dict(os.environ)
        for variable, sub in (("HOME", ""), ("XDG_CONFIG_HOME", ".config"),
                              ("XDG_DATA_HOME", ".local/share"), ("XDG_CACHE_HOME", ".cache"),
                              ("XDG_STATE_HOME", ".local/state"), ("XDG_RUNTIME_DIR", "run")):
            path = os.path.join(home, sub) if sub else home
            os.makedirs(path, mode=0o700, exist_ok=True)
            env[variable] = path
        env["DISPLAY"] = self.display
        return env

    @staticmethod
    def resolver_rules(server, rules):
        """The engine's host mapping: every host to the page server unless told otherwise."""
        return rules or f"MAP * 127.0.0.1:{server.port}"

    def pelorin_environment(self, server, home, rules=None):
        env = self.home_environment(home)
        env["QTWEBENGINE_CHROMIUM_FLAGS"] = \
            f'--host-resolver-rules="{self.resolver_rules(server, rules)}" --disable-gpu ' + \
            self.args.pelorin_flags
        for setting in self.args.pelorin_env:
            name, _, value = setting.partition("=")
            env[name] = value
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        return env

    def start_pelorin(self, server, rules=None):
        home = self.fresh_dir("pelorin-home")
        env = self.pelorin_environment(server, home, rules)
        with open(os.path.join(home, "pelorin.log"), "wb") as log:
            process = subprocess.Popen([self.binary], env=env, stdout=log, stderr=log,
                                       stdin=subprocess.DEVNULL)
        process.env = env
        self.started.append(process)
        return process

    def chromium_command(self, server, profile, urls, app, rules=None):
        command = ["chromium", f"--user-data-dir={profile}",
                   f"--host-resolver-rules={self.resolver_rules(server, rules)}",
                   f"--ignore-certificate-errors-spki-list={self.spki_hash}", *CHROMIUM_FLAGS]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        if app:
            command.append(f"--app={urls[0]}")
        else:
            command += list(urls)
        return command

    def start_chromium(self, server, urls, app, rules=None, preferences=None):
        """preferences: settings written into the fresh profile before the start, as its own
        settings page would write them."""
        home = self.fresh_dir("chromium-home")
        env = self.home_environment(home)
        if preferences:
            os.makedirs(os.path.join(home, "profile", "Default"))
            with open(os.path.join(home, "profile", "Default", "Preferences"), "w",
                      encoding="utf-8") as out:
                json.dump(preferences, out)
        command = self.chromium_command(server, os.path.join(home, "profile"), urls, app, rules)
        with open(os.path.join(home, "chromium.log"), "wb") as log:
            process = subprocess.Popen(command, env=env, stdout=log, stderr=log,
                                       stdin=subprocess.DEVNULL)
        self.started.append(process)
        return process

    # -- windows -----------------------------------------------------------------------
    def pelorin_windows(self):
        return self.x.find("Pelorin", MAIN_TITLE)

    def chromium_windows(self):
        return [w for w in self.x.all_windows()
                if (self.x.window_class(w) or "").lower() == "chromium" and self.x.viewable(w)]

    def start_with_five_pages(self, program, server):
        """The program with the five pages loaded and each shown once, as a user going through
        the tabs would: Pelorin with a press on each tab, Chromium (the five addresses as tabs
        of one window) with ctrl+2 to ctrl+5 and back to the mail page with ctrl+1, waiting
        each time for the page on screen; a page drawn once keeps what it drew, in either
        program. Returns (process, window, Pelorin's tab centres or None)."""
        if program == "pelorin":
            mail = self.services[0]
            process = self.start_pelorin(server)
            window = self.wait_window(self.pelorin_windows, process)
            self.wait_maximized(window)
            server.wait_request(mail["host"], mail["target"], process=process)
            return process, window, tab_strip.show_all_pelorin_tabs(self, window, server)
        process = self.start_chromium(server, [s["url"] for s in self.services], app=False)
        window = self.wait_window(self.chromium_windows, process)
        probe = tab_strip.page_probe(self.wait_maximized(window))
        for service in self.services:
            server.wait_request(service["host"], service["target"], process=process)
        subprocess.run(["xdotool", "windowactivate", "--sync", str(window)], check=True,
                       timeout=10)
        for index in [*range(1, len(self.services)), 0]:
            service = self.services[index]
            self.x.key("Control_L", str(index + 1))
            if not polling.wait_for(lambda: x11.near(self.x.pixel(*probe), service["colour"]),
                                    30):
                sys.exit(f"bench/{self.name}: Chromium's {service['name']} tab did not show")
        time.sleep(2)
        return process, window, None

    def show_first_tab(self, program, window, centres):
        """The mail page, the first tab, in front again after start_with_five_pages."""
        if program == "pelorin":
            self.x.click(*centres[0])
        else:
            subprocess.run(["xdotool", "windowactivate", "--sync", str(window)], timeout=10)
            self.x.key("Control_L", "1")

    def hide(self, program, window):
        """Pelorin's window closed to the tray through the window manager (alt+F4 on it),
        Chromium's minimized."""
        if program == "pelorin":
            subprocess.run(["xdotool", "windowactivate", "--sync", str(window)], check=True,
                           timeout=10)
            self.x.key("Alt_L", "F4")
            if not polling.wait_for(lambda: not self.pelorin_windows(), 10):
                sys.exit(f"bench/{self.name}: Pelorin's window did not go to the tray")
        else:
            subprocess.run(["xdotool", "windowminimize", "--sync", str(window)], check=True,
                           timeout=10)

    def both_programs(self):
        """Whether the run measures both, so that ratios can be printed."""
        return len(self.programs) == len(PROGRAMS)

    def wait_maximized(self, window, timeout=10):
        """The window's settled geometry, once it fills the screen but for the window manager's
        frame (and trayer's panel, which reserves no room): both programs are measured
        maximized, since what they keep grows with the area they draw."""
        width, height = self.args.screen

        def filled():
            box = self.x.geometry(window)
            return box if box and box[2] >= width - 16 and box[3] >= height - 64 else None
        if not polling.wait_for(filled, timeout):
            sys.exit(f"bench/{self.name}: the window is {self.x.geometry(window)}, not maximized "
                     f"on the {width}x{height} screen")
        return tab_strip.settled_geometry(self.x, window)

    def wait_window(self, finder, process, timeout=60):
        def found():
            if process.poll() is not None:
                sys.exit(f"bench/{self.name}: the program ended early "
                         f"(exit {process.returncode})")
            return finder()
        windows = polling.wait_for(found, timeout, interval=0.005)
        if not windows:
            sys.exit(f"bench/{self.name}: no window within {timeout} s")
        return windows[0]
