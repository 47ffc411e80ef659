"""A process tree's members, memory (PSS) and CPU time, read from /proc."""
import collections
import os
import re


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


def program_pid(pid):
    """The process that runs the program itself: Pelorin's launcher stays as a small watch
    over its one child running the same executable, which starts again after a fault;
    Chromium's browser process is the one started."""
    try:
        executable = os.readlink(f"/proc/{pid}/exe")
    except OSError:
        return pid
    for child in descendants(pid):
        if child == pid:
            continue
        try:
            # Chromium's helpers run its executable too, each with a --type= of its own.
            with open(f"/proc/{child}/cmdline", "rb") as cmdline:
                helper = b"--type=" in cmdline.read()
            if (int(_stat_fields(child)[1]) == pid
                    and os.readlink(f"/proc/{child}/exe") == executable and not helper):
                return child
        except (OSError, ValueError, IndexError):
            continue
    return pid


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
    """(total PSS in KiB, [(pid, name, KiB, anon, file, shmem)]) over the process tree, the
    program's own process (program_pid) first."""
    program = program_pid(pid)
    members = [program] + [p for p in descendants(pid) if p != program]
    rows = [(p, process_name(p), pss_kib(p), pss_kib(p, "Pss_Anon"), pss_kib(p, "Pss_File"),
             pss_kib(p, "Pss_Shmem")) for p in members]
    return sum(r[2] for r in rows), rows


def breakdown(rows):
    """PSS by kind of process, with its anonymous / file / shared-memory parts, in MiB."""
    kinds = collections.defaultdict(lambda: [0, 0, 0, 0, 0])
    for _, name, *sizes in rows:
        kinds[name][0] += 1
        for index, kib in enumerate(sizes):
            kinds[name][index + 1] += kib
    return "; ".join(f"{name} x{k[0]}: {k[1] / 1024:.0f} (anon {k[2] / 1024:.0f}, "
                     f"file {k[3] / 1024:.0f}, shmem {k[4] / 1024:.0f})"
                     for name, k in sorted(kinds.items(), key=lambda item: -item[1][1]))


def own_kib(rows):
    """Anonymous and shared-memory PSS of tree_pss() rows: the part of the tree's memory that
    other programs mapping the same libraries do not lower."""
    return sum(anon + shmem for _, _, _, anon, _, shmem in rows)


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
