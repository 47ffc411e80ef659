"""The Qt Quick prototype (bench/quick-path, built into BUILD/bench/pelorin-quick-path, and
pelorin-quick-path-widget for the scene in a QQuickWidget): the five pages as WebEngineView
items of one scene, in Pelorin's environment and with its engine switches. It takes "show N" on its standard input and reports "loaded N", "title N TEXT" and
"shown N" on its standard output, which a thread here reads as they come."""
import os
import subprocess
import threading
import time

HIDINGS = ("visible", "detached", "frozen")  # how a page off screen is kept: page_stage.qml
# Where the scene is shown: a Qt Quick window, or one QQuickWidget of a widget window.
HOSTS = {"window": "pelorin-quick-path", "widget": "pelorin-quick-path-widget"}
TITLE = "Pelorin quick path"


def binary(build_dir, host="window"):
    return os.path.join(build_dir, "bench", HOSTS[host])


class QuickPath:
    """One running prototype; .process is its Popen, started into the bench's list."""

    def __init__(self, bench, server, hiding, urls):
        """Started in the bench's way of showing the scene (bench.quick_path_binary)."""
        home = bench.fresh_dir("quick-path-home")
        env = bench.pelorin_environment(server, home)
        with open(os.path.join(home, "quick-path.log"), "wb") as log:
            self.process = subprocess.Popen([bench.quick_path_binary, hiding, *urls], env=env,
                                            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            stderr=log)
        bench.started.append(self.process)
        self._lock = threading.Lock()
        self._titles = {}  # page index: [(time, title)]
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for raw in self.process.stdout:
            words = raw.decode("utf-8", "replace").rstrip("\n").split(" ", 2)
            if len(words) >= 2 and words[0] == "title" and words[1].isdigit():
                with self._lock:
                    self._titles.setdefault(int(words[1]), []).append(
                        (time.time(), words[2] if len(words) > 2 else ""))

    def show(self, index):
        self.process.stdin.write(f"show {index}\n".encode())
        self.process.stdin.flush()

    def title_changes(self, index, start, end):
        """How often page index changed its title between two times."""
        with self._lock:
            return sum(1 for when, _ in self._titles.get(index, []) if start <= when <= end)


def windows(display):
    # Qt names the window's class after the program's file.
    return [window for name in HOSTS.values() for window in display.find(name, TITLE)]
