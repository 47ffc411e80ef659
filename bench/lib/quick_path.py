"""The Qt Quick prototype (bench/quick-path, built into BUILD/bench/pelorin-quick-path): the
five pages as WebEngineView items of one scene, in Pelorin's environment and with its engine
switches. It takes "show N" on its standard input and reports "loaded N", "title N TEXT" and
"shown N" on its standard output, which a thread here reads as they come."""
import os
import subprocess
import threading
import time

HIDINGS = ("visible", "detached", "frozen")  # how a page off screen is kept: quick_path.qml
TITLE = "Pelorin quick path"
WINDOW_CLASS = "pelorin-quick-path"


def binary(build_dir):
    return os.path.join(build_dir, "bench", "pelorin-quick-path")


class QuickPath:
    """One running prototype; .process is its Popen, started into the bench's list."""

    def __init__(self, bench, server, hiding, urls):
        home = bench.fresh_dir("quick-path-home")
        env = bench.pelorin_environment(server, home)
        with open(os.path.join(home, "quick-path.log"), "wb") as log:
            self.process = subprocess.Popen([binary(bench.build_dir), hiding, *urls], env=env,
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
    return display.find(WINDOW_CLASS, TITLE)
