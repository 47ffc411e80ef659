"""bench/soak's table, growth and FIGURE lines from its readings: (unix time, tree_pss rows),
the first process of the rows being the program's own (process_tree.descendants starts
there)."""
import figures
import process_tree

LEVELLING_GOAL = 0.5  # the last third's growth against the first third's
# Growth below this is within what a page's own timers move; ratios are taken against it at
# least, so that a program that hardly grows does not make the other's ratio unbounded.
SMALLEST_GROWTH_MIB = 2.0


def mib(kib):
    return kib / 1024


def own(rows):
    return process_tree.own_kib(rows)


def pss(rows):
    return sum(row[2] for row in rows)


# (column, reading of the rows in KiB)
MEASURES = [("tree PSS", pss), ("tree anon+shmem", own),
            ("main PSS", lambda rows: rows[0][2]),
            ("main anon+shmem", lambda rows: rows[0][3] + rows[0][5])]


def _values(readings, measure):
    return [mib(measure(rows)) for _, rows in readings]


def _thirds(values):
    """(growth over the first third, over the last third) of a series of readings."""
    last = len(values) - 1
    third = max(1, last // 3)
    return values[third] - values[0], values[last] - values[last - third]


def print_table(program, readings):
    print(f"{program}, MiB: minute | " + " | ".join(name for name, _ in MEASURES)
          + " | processes")
    start = readings[0][0]
    for when, rows in readings:
        print(f"  {(when - start) / 60:5.1f} | " + " | ".join(
            f"{mib(measure(rows)):7.1f}" for _, measure in MEASURES) + f" | {len(rows)}")


def growth_lines(program, readings):
    """{measure: growth first to last in MiB}, printed with the thirds."""
    growth = {}
    for name, measure in MEASURES:
        values = _values(readings, measure)
        first, last = _thirds(values)
        growth[name] = values[-1] - values[0]
        print(f"{program:9} {name:16} {values[0]:7.1f} -> {values[-1]:7.1f} MiB: "
              f"{growth[name]:+6.1f} MiB ({100 * growth[name] / values[0]:+.1f} %); first third "
              f"{first:+.1f}, last third {last:+.1f}")
    return growth


def print_where(program, readings):
    """Each process's anon+shmem at the first and the last reading, the ones that changed by
    a MiB or more: where the growth is."""
    first = {row[0]: row for row in readings[0][1]}
    last = {row[0]: row for row in readings[-1][1]}
    changes = []
    for pid in sorted(set(first) | set(last)):
        before, after = first.get(pid), last.get(pid)
        a = mib(before[3] + before[5]) if before else 0.0
        b = mib(after[3] + after[5]) if after else 0.0
        if abs(b - a) >= 1.0:
            name = (after or before)[1]
            changes.append(f"{pid} {name} {a:.1f} -> {b:.1f}"
                           + ("" if before else " (new)") + ("" if after else " (gone)"))
    print(f"{program} by process, anon+shmem MiB, first to last reading: "
          + ("; ".join(changes) or "no process moved by a MiB"))


def report_day(results):
    growth = {}
    for program, (readings, counts) in results.items():
        print_table(program, readings)
        print(f"{program}: " + ", ".join(f"{count} {name}" for name, count in counts.items()))
        print_where(program, readings)
    for program, (readings, _) in results.items():
        growth[program] = growth_lines(program, readings)
        for name in ("tree anon+shmem", "tree PSS"):
            first, last = _thirds(_values(readings, dict(MEASURES)[name]))
            figures.print_figure(f"soak, {program}, {name}, last third / first third",
                                 last / max(first, SMALLEST_GROWTH_MIB), LEVELLING_GOAL,
                                 f" ({last:+.1f} against {first:+.1f} MiB)")
    if len(results) == 2:
        for name in ("tree anon+shmem", "tree PSS", "main anon+shmem"):
            ours, theirs = growth["pelorin"][name], growth["chromium"][name]
            figures.print_figure(f"soak, growth of {name}, pelorin / chromium",
                                 max(ours, 0.0) / max(theirs, SMALLEST_GROWTH_MIB), 1,
                                 f" ({ours:+.1f} against {theirs:+.1f} MiB)")


def report_series(results, kind, count):
    for program, readings in results.items():
        print_table(program, readings)
        print_where(program, readings)
        for name, measure in MEASURES:
            values = _values(readings, measure)
            steps = ", ".join(f"{b - a:+.1f}" for a, b in zip(values, values[1:]))
            # The first ten warm up (the first popup's renderer, caches); the rest is the cost.
            later = (values[-1] - values[1]) / max(1, count - 10) * 1024
            print(f"{program:9} {name:16} by ten {kind}: {steps} MiB; after the first ten "
                  f"{later:+.0f} KiB each")
