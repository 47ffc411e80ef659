"""What every benchmark shares: its own test desktop, its own page server, fresh profiles,
starting Pelorin and Debian's Chromium on them, the process-tree figures from /proc, and
cleaning up (every process it started, by PID)."""
import argparse
import base64
import datetime
import hashlib
import os
import platform
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVER_SOURCE = os.path.join(REPO, "bench", "bench_page_server.cpp")
MAIN_TITLE = "Pelorin - Version 0.2.2"

CHROMIUM_FLAGS = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync"]

# Each service's page has its own full-page colour (the tab-switch benchmark looks for it) and
# a 1 s timer that touches the page, as a web mail's polling does.
PAGE_TEMPLATE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{name}</title>
<style>html, body {{ margin: 0; height: 100%; background: {colour}; }}
#ticks {{ font: 14px sans-serif; color: #ffffff; padding: 40px; }}</style></head>
<body><div id="ticks">{name}</div>
<script>
let ticks = 0;
setInterval(() => {{ document.getElementById("ticks").textContent = "{name} " + (++ticks); }}, 1000);
// Logged by the server, so a benchmark can tell whether the engine took the page as hidden.
document.addEventListener("visibilitychange",
                          () => fetch("/__visibility?{name}=" + document.visibilityState));
</script></body></html>
"""


def cmake_cache_value(build_dir, name, default):
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as cache:
            for line in cache:
                if line.startswith(name + ":"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return default


def services(build_dir):
    """The five services in tab order: (caption, host, path, start address, colour)."""
    mail = cmake_cache_value(build_dir, "MailHost", "mail.google.com")
    portal = cmake_cache_value(build_dir, "PortalHost", "www.google.com")
    translate = cmake_cache_value(build_dir, "TranslateHost", "translate.google.com")
    tasks = cmake_cache_value(build_dir, "TaskListHost", "www.rememberthemilk.com")
    rows = [("GMail", mail, "/mail", "/mail?hl=zh-CN", (0xC0, 0x30, 0x30)),
            ("Calendar", portal, "/calendar/render", "/calendar/render", (0x30, 0xA0, 0x30)),
            ("Reader", portal, "/reader/view/", "/reader/view/?tab=cy", (0x30, 0x50, 0xD0)),
            ("Translate", translate, "/translate_t", "/translate_t", (0xC0, 0xA0, 0x20)),
            ("GTD", tasks, "/", "", (0x80, 0x30, 0xA0))]
    return [{"name": name, "host": host, "path": path, "target": target or "/",
             "url": "http://" + host + target, "colour": colour}
            for name, host, path, target, colour in rows]


def median(values):
    return statistics.median(values) if values else float("nan")


def percentile(values, fraction):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    index = min(len(ordered) - 1, max(0, int(round(fraction * (len(ordered) - 1)))))
    return ordered[index]


def verdict(ratio, goal):
    return "met" if ratio <= goal else "MISSED"


def print_figure(label, ratio, goal, detail=""):
    print(f"FIGURE {label}: {ratio:.2f}x (goal <= {goal}x: {verdict(ratio, goal)}){detail}",
          flush=True)


# ---------------------------------------------------------------- processes in /proc

def _stat_fields(pid):
    with open(f"/proc/{pid}/stat", encoding="utf-8", errors="replace") as stat:
        text = stat.read()
    # The name sits in parentheses and may hold spaces; the fields after it are plain.
    return text[text.rindex(")") + 2:].split()


def descendants(pid):
    """pid and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            parent = int(_stat_fields(entry)[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(parent, []).append(int(entry))
    tree, pending = [], [pid]
    while pending:
        current = pending.pop()
        tree.append(current)
        pending.extend(children.get(current, []))
    return tree


def process_name(pid):
    """The program's name and its --type= (Chromium's children rewrite their command line
    into one string, so both forms are read)."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            text = cmdline.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return "?"
    words = text.split()
    name = os.path.basename(words[0]) if words else "?"
    kind = re.search(r"--type=(\S+)", text)
    subtype = re.search(r"--utility-sub-type=(\S+)", text)
    label = name + (" " + kind.group(1) if kind else "")
    return label + (" " + subtype.group(1).split(".")[-1] if subtype else "")


def pss_kib(pid, field="Pss"):
    try:
        with open(f"/proc/{pid}/smaps_rollup", encoding="utf-8") as rollup:
            for line in rollup:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def tree_pss(pid):
    """(total PSS in KiB, [(pid, name, KiB)]) over the process tree."""
    rows = [(p, process_name(p), pss_kib(p), pss_kib(p, "Pss_Anon"), pss_kib(p, "Pss_File"),
             pss_kib(p, "Pss_Shmem")) for p in descendants(pid)]
    return sum(r[2] for r in rows), rows


TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """(utime + stime, on-CPU time from schedstat) of one process, in seconds."""
    try:
        fields = _stat_fields(pid)
        ticks = int(fields[11]) + int(fields[12])
        with open(f"/proc/{pid}/schedstat", encoding="utf-8") as schedstat:
            runtime_ns = int(schedstat.read().split()[0])
        return ticks / TICKS, runtime_ns / 1e9
    except (OSError, ValueError, IndexError):
        return None


def tree_cpu(pid):
    """{pid: (name, utime+stime s, schedstat s)} over the process tree."""
    found = {}
    for p in descendants(pid):
        times = cpu_seconds(p)
        if times:
            found[p] = (process_name(p), times[0], times[1])
    return found


def cpu_between(before, after):
    """Per-process CPU spent between two tree_cpu() snapshots; new processes count whole."""
    rows = []
    for p, (name, ticks, runtime) in after.items():
        earlier = before.get(p, (name, 0.0, 0.0))
        rows.append((p, name, ticks - earlier[1], runtime - earlier[2]))
    return rows


# ---------------------------------------------------------------- the bench run

class Bench:
    """One benchmark run: call start(), then use it; close() (also at exit) undoes all."""

    def __init__(self, name, description, extra_args=None):
        parser = argparse.ArgumentParser(prog=f"bench/{name}", description=description)
        parser.add_argument("--build", default=os.environ.get("PELORIN_BUILD_DIR", "build"),
                            help="Pelorin's build directory (env PELORIN_BUILD_DIR; "
                                 "default: build), relative to the repository")
        parser.add_argument("--pelorin-env", action="append", default=[], metavar="NAME=VALUE",
                            help="what-if runs: an extra environment variable for Pelorin")
        parser.add_argument("--pelorin-flags", default="", metavar="FLAGS",
                            help="what-if runs: engine switches added to "
                                 "QTWEBENGINE_CHROMIUM_FLAGS")
        if extra_args:
            extra_args(parser)
        self.args = parser.parse_args()
        self.name = name
        build = self.args.build
        self.build_dir = build if os.path.isabs(build) else os.path.join(REPO, build)
        self.binary = os.path.join(self.build_dir, "src", "pelorin")
        self.services = services(self.build_dir)
        self.started = []  # Popen objects, in start order
        self.desktop = None
        self.workdir = None
        self.display = None
        self._runs = 0

    # -- set-up ------------------------------------------------------------------------
    def start(self, packages=()):
        ensure_packages(["xvfb", "xdotool", "x11-utils", "icewm", "trayer", "chromium",
                         "libxtst6", "openssl", "g++", "libcpp-httplib-dev", "pkgconf",
                         *packages])
        if not os.access(self.binary, os.X_OK):
            sys.exit(f"bench/{self.name}: no {self.binary}; build first: cmake -S . -B "
                     f"{self.args.build} -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "
                     f"-DPELORIN_BUILD_TESTS=ON && ninja -C {self.args.build}")
        self.workdir = tempfile.mkdtemp(prefix=f"pelorin-bench-{self.name}.")
        for stop in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(stop, self._on_signal)
        self.server_binary = build_page_server(self.build_dir)
        self._write_pages()
        self._make_certificate()
        self._start_desktop()
        self.x = x11.Display()
        return self

    def _on_signal(self, number, frame):
        self.close()
        sys.exit(128 + number)

    def _write_pages(self):
        self.page_args = []
        for index, service in enumerate(self.services):
            path = os.path.join(self.workdir, f"page-{index}.html")
            colour = "#%02x%02x%02x" % service["colour"]
            with open(path, "w", encoding="utf-8") as page:
                page.write(PAGE_TEMPLATE.format(name=service["name"], colour=colour))
            self.page_args += ["--page", service["host"], service["path"], path]

    def _make_certificate(self):
        # Chromium takes this one certificate by its key's hash, and no other.
        self.cert = os.path.join(self.workdir, "cert.pem")
        self.key = os.path.join(self.workdir, "key.pem")
        hosts = sorted({s["host"] for s in self.services})
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", self.key,
                        "-out", self.cert, "-days", "2", "-subj", "/CN=pelorin-bench",
                        "-addext", "subjectAltName=" + ",".join("DNS:" + h for h in hosts)],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        public = subprocess.run(["openssl", "x509", "-in", self.cert, "-pubkey", "-noout"],
                                check=True, capture_output=True).stdout
        der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=public,
                             check=True, capture_output=True).stdout
        self.spki_hash = base64.b64encode(hashlib.sha256(der).digest()).decode()

    def _start_desktop(self):
        self.desktop = subprocess.Popen([os.path.join(REPO, "scripts", "test-desktop")],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, start_new_session=True)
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
        tree = descendants(process.pid)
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
        return PageServer(process, int(line[5:]), log)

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

    def pelorin_environment(self, server, home):
        env = self.home_environment(home)
        env["QTWEBENGINE_CHROMIUM_FLAGS"] = \
            f'--host-resolver-rules="MAP * 127.0.0.1:{server.port}" --disable-gpu ' + \
            self.args.pelorin_flags
        for setting in self.args.pelorin_env:
            name, _, value = setting.partition("=")
            env[name] = value
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        return env

    def start_pelorin(self, server):
        home = self.fresh_dir("pelorin-home")
        env = self.pelorin_environment(server, home)
        with open(os.path.join(home, "pelorin.log"), "wb") as log:
            process = subprocess.Popen([self.binary], env=env, stdout=log, stderr=log,
                                       stdin=subprocess.DEVNULL)
        process.env = env
        self.started.append(process)
        return process

    def chromium_command(self, server, profile, urls, app):
        command = ["chromium", f"--user-data-dir={profile}",
                   f"--host-resolver-rules=MAP * 127.0.0.1:{server.port}",
                   f"--ignore-certificate-errors-spki-list={self.spki_hash}", *CHROMIUM_FLAGS]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        if app:
            command.append(f"--app={urls[0]}")
        else:
            command += list(urls)
        return command

    def start_chromium(self, server, urls, app):
        home = self.fresh_dir("chromium-home")
        env = self.home_environment(home)
        command = self.chromium_command(server, os.path.join(home, "profile"), urls, app)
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

    def wait_window(self, finder, process, timeout=60):
        def found():
            if process.poll() is not None:
                sys.exit(f"bench/{self.name}: the program ended early "
                         f"(exit {process.returncode})")
            return finder()
        windows = x11.wait_for(found, timeout, interval=0.005)
        if not windows:
            sys.exit(f"bench/{self.name}: no window within {timeout} s")
        return windows[0]


class PageServer:
    def __init__(self, process, port, log):
        self.process, self.port, self.log = process, port, log

    def requests(self):
        """[(unix time in s, host, target)]"""
        found = []
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                for line in log:
                    parts = line.rstrip("\n").split(" ", 2)
                    if len(parts) == 3:
                        found.append((int(parts[0]) / 1000.0, parts[1], parts[2]))
        except OSError:
            pass
        return found

    def first_request(self, host, target):
        for when, h, t in self.requests():
            if h == host and t == target:
                return when
        return None

    def wait_request(self, host, target, timeout=60, process=None):
        def seen():
            if process is not None and process.poll() is not None:
                sys.exit(f"the browser ended before it asked for http://{host}{target}")
            return self.first_request(host, target)
        when = x11.wait_for(seen, timeout, interval=0.01)
        if when is None:
            sys.exit(f"no request for http://{host}{target} within {timeout} s")
        return when


# ---------------------------------------------------------------- machine set-up

def ensure_packages(packages):
    missing = []
    for package in packages:
        status = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Status}", package],
                                capture_output=True, text=True).stdout
        if status != "installed":
            missing.append(package)
    if not missing:
        return
    as_root = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    print(f"bench: installing {' '.join(missing)}", file=sys.stderr, flush=True)
    subprocess.run(as_root + ["apt-get", "update", "-qq"], check=True, env=env)
    subprocess.run(as_root + ["apt-get", "install", "-y", "-qq", "--no-install-recommends",
                              *missing], check=True, env=env)


def build_page_server(build_dir):
    """Builds bench/bench_page_server.cpp into BUILD/bench/ when missing or older."""
    target_dir = os.path.join(build_dir, "bench")
    target = os.path.join(target_dir, "bench-page-server")
    if os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(SERVER_SOURCE):
        return target
    os.makedirs(target_dir, exist_ok=True)
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "cpp-httplib"], check=True,
                           capture_output=True, text=True).stdout.split()
    subprocess.run(["g++", "-O2", "-std=c++20", "-Wall", "-Wextra", SERVER_SOURCE, "-o", target,
                    *flags, "-pthread"], check=True)
    return target


def machine_summary():
    cpu = "?"
    with open("/proc/cpuinfo", encoding="utf-8") as info:
        for line in info:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    memory = subprocess.run(["free", "-h"], capture_output=True, text=True).stdout.splitlines()
    total = memory[1].split()[1] if len(memory) > 1 else "?"
    return (f"{os.cpu_count()} CPUs ({cpu}), {total} memory, {platform.platform()}, "
            f"{datetime.date.today().isoformat()}")


# ---------------------------------------------------------------- Pelorin's tab strip

STRIP_TOP, STRIP_HEIGHT = 3, 20  # TabStripLayout::TopMargin and TabHeight


def tab_centres(display, window, expected=5):
    """Root coordinates of each tab's caption, found from the dark caption pixels in the strip:
    the captions' widths depend on the fonts, so the tabs are found where they are drawn."""
    left, top, width, _ = window
    rows = display.region(left, top + STRIP_TOP, min(width, 800), STRIP_HEIGHT)
    dark = sorted({column for row in rows for column, (r, g, b) in enumerate(row)
                   if max(r, g, b) < 90})
    clusters = []
    for column in dark:
        if clusters and column - clusters[-1][-1] <= 12:
            clusters[-1].append(column)
        else:
            clusters.append([column])
    clusters = [c for c in clusters if c[-1] - c[0] >= 6]
    if len(clusters) != expected:
        raise RuntimeError(f"found {len(clusters)} tab captions in the strip, not {expected}")
    return [(left + (c[0] + c[-1]) // 2, top + STRIP_TOP + STRIP_HEIGHT // 2) for c in clusters]


def page_probe(window):
    """A point well inside the page area, clear of the page's text."""
    left, top, width, height = window
    return left + width // 2, top + (height + 24) // 2


def settled_geometry(display, window, timeout=10):
    """The window's geometry once the window manager has stopped moving it (it maximizes the
    window just after the map)."""
    last = display.geometry(window)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        time.sleep(0.2)
        current = display.geometry(window)
        if current == last:
            return current
        last = current
    return last


def show_all_pelorin_tabs(bench, window_id, server, timeout=30):
    """Clicks each tab in turn and waits until its page is on screen; returns the centres."""
    mail = bench.services[0]
    window = settled_geometry(bench.x, window_id)
    probe = page_probe(window)
    if not x11.wait_for(lambda: x11.near(bench.x.pixel(*probe), mail["colour"]), timeout):
        raise RuntimeError("the mail page did not show")
    centres = tab_centres(bench.x, window)
    for (x, y), service in zip(centres, bench.services):
        # A press lost to a double click or a busy start is pressed again.
        for _ in range(3):
            bench.x.click(x, y)
            if x11.wait_for(lambda: x11.near(bench.x.pixel(*probe), service["colour"]), 5):
                break
            time.sleep(0.6)
        server.wait_request(service["host"], service["target"], timeout)
        if not x11.wait_for(lambda: x11.near(bench.x.pixel(*probe), service["colour"]), timeout):
            raise RuntimeError(f"the {service['name']} page did not show")
        time.sleep(0.6)  # past the double-click interval, so the next press counts
    return centres
