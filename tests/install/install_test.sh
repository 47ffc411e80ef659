#!/usr/bin/env bash
# Installs the build into a scratch prefix, checks that every file a desktop looks for is in
# its place, validates the installed entry and metainfo together, reads the installed manual
# page, and starts the installed program on $DISPLAY: the launcher must find its module from
# where it was installed.
# Usage: install_test.sh BUILD_DIR BINDIR LIBDIR DATADIR MANDIR MAIN_CAPTION (the
# GNUInstallDirs values, then the main window's caption)
set -euo pipefail

build_dir=$1 bindir=$2 libdir=$3 datadir=$4 mandir=$5 main_caption=$6
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelorin-install.XXXXXX")
prefix=$scratch/prefix
pelorin_pid=""

cleanup() {
    if [[ -n $pelorin_pid ]]; then
        kill "$pelorin_pid" 2>/dev/null || true
        wait "$pelorin_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "install_test: $*" >&2
    exit 1
}

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

expected=(
    "$bindir/pelorin"
    "$libdir/pelorin/libpelorin-app.so"
    "$datadir/applications/io.sourceforge.pelorin.desktop"
    "$datadir/metainfo/io.sourceforge.pelorin.metainfo.xml"
    "$datadir/icons/hicolor/scalable/apps/pelorin.svg"
    "$mandir/man1/pelorin.1.gz"
    "$datadir/doc/pelorin/copyright"
    "$datadir/doc/pelorin/changelog.Debian.gz"
    "$datadir/pelorin/qtwebengine_dictionaries/en-US.bdic"
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("$datadir/icons/hicolor/${size}x${size}/apps/pelorin.png")
done
for file in "${expected[@]}"; do
    [[ -s $prefix/$file ]] || fail "$file was not installed"
done
[[ -x $prefix/$bindir/pelorin ]] || fail "$bindir/pelorin is not executable"

# Each hicolor size directory must hold a picture of that size.
for size in 16 22 24 32 48 64 128 256; do
    actual=$(identify -format '%wx%h' "$prefix/$datadir/icons/hicolor/${size}x${size}/apps/pelorin.png")
    [[ $actual == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $actual"
done

desktop-file-validate "$prefix/$datadir/applications/io.sourceforge.pelorin.desktop"

# man reads the page as installed, compressed; any complaint of the formatter fails.
manual=$prefix/$mandir/man1/pelorin.1.gz
gzip -t "$manual" || fail "$mandir/man1/pelorin.1.gz is not gzip data"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)
[[ -z $man_warnings ]] || fail "the manual page has faults: $man_warnings"
# The formatter takes a stray control byte without a word, and shows it as another letter.
if LC_ALL=C zcat "$manual" | grep -naP '[\x00-\x08\x0b-\x1f\x7f]' >"$scratch/control-bytes"; then
    fail "the manual page holds control bytes: $(cat -A "$scratch/control-bytes")"
fi
man_text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$manual")
[[ $man_text == *"pelorin - "* ]] || fail "the manual page has no NAME line for pelorin"
# Every file the program reads or writes and every variable it follows.
for named in services.conf zoom.conf instance.lock .local/share/Pelorin/ .cache/Pelorin/ \
    QTWEBENGINE_DICTIONARIES_PATH QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY QT_QUICK_BACKEND \
    QTWEBENGINE_CHROMIUM_FLAGS http_proxy no_proxy XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME; do
    [[ $man_text == *"$named"* ]] || fail "the manual page does not name $named"
done
# The tree check also follows the metainfo's launchable to the installed desktop entry.
appstreamcli validate-tree --no-net "$prefix"

[[ -n ${DISPLAY:-} ]] || fail "needs the test desktop (scripts/test starts it)"
if xdotool search --class '^Pelorin$' >/dev/null 2>&1; then
    fail "a Pelorin is already running here; the installed one would end at once"
fi
home=$scratch/home
mkdir -p "$home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
# Every host resolves to nothing, so the start asks nothing of the network.
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$scratch/runtime \
    QTWEBENGINE_CHROMIUM_FLAGS='--host-resolver-rules="MAP * ~NOTFOUND" --disable-gpu' \
    "$prefix/$bindir/pelorin" >"$scratch/stdout" 2>"$scratch/stderr" &
pelorin_pid=$!

# The started process stays as a watch over its child, which runs the pages and owns the window.
started_here() {
    [[ -n $1 && ($1 == "$pelorin_pid" || $(ps -o ppid= -p "$1" 2>/dev/null | tr -d ' ') == "$pelorin_pid") ]]
}

main_window() {
    local window
    for window in $(xdotool search --onlyvisible --class '^Pelorin$' 2>/dev/null); do
        if [[ $(xdotool getwindowname "$window") == "$main_caption" ]] &&
            started_here "$(xdotool getwindowpid "$window" 2>/dev/null)"; then
            echo "$window"
            return
        fi
    done
}

shown=""
for _ in $(seq 300); do
    shown=$(main_window)
    [[ -n $shown ]] && break
    kill -0 "$pelorin_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ -z $shown ]]; then
    cat "$scratch/stderr" >&2
    fail "the installed program showed no main window"
fi
echo "install_test: the installed program from $prefix/$bindir showed its window $shown"
