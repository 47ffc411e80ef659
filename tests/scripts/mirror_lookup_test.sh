#!/usr/bin/env bash
# The mirror look-up of scripts/chroot-common on each apt layout Debian uses, under the options
# its callers run with: one case per layout, each a folder of apt sources and the mirror it must
# give (none for a layout that serves no bookworm).
set -euo pipefail
# shellcheck source=../../scripts/chroot-common
source "$(dirname "$0")/../../scripts/chroot-common"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
# check NAME EXPECTED: machine_mirror of the layout in $scratch/NAME, for bookworm.
check() {
    local name=$1 expected=$2 got status=0
    got=$(machine_mirror "$scratch/$name" bookworm 2>&1) || status=$?
    if ((status != 0)) || [[ $got != "$expected" ]]; then
        echo "FAIL $name: expected '$expected', got '$got' (status $status)"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}
# layout NAME FILE CONTENT [FILE CONTENT...]: a layout's files, relative to its apt folder.
layout() {
    local dir=$scratch/$1
    shift
    mkdir -p "$dir/sources.list.d"
    while (($#)); do
        mkdir -p "$(dirname "$dir/$1")"
        printf '%s' "$2" >"$dir/$1"
        shift 2
    done
}

# What Debian 12's installer writes: one-line entries only, sources.list.d empty.
layout one-line-only sources.list '#deb cdrom:[Debian GNU/Linux 12.4.0 _Bookworm_ - Official amd64 DVD Binary-1 with firmware 20231210-17:57]/ bookworm main

deb http://ftp.example.org/debian/ bookworm main non-free-firmware
deb-src http://ftp.example.org/debian/ bookworm main non-free-firmware

deb http://security.example.org/debian-security bookworm-security main non-free-firmware
deb http://ftp.example.org/debian/ bookworm-updates main non-free-firmware
'
check one-line-only http://ftp.example.org/debian/

# An installation from a disc: its entry is no mirror.
layout disc-then-mirror sources.list 'deb cdrom:[Debian GNU/Linux 12.4.0 _Bookworm_]/ bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://disc.example.org/debian bookworm main
'
check disc-then-mirror http://disc.example.org/debian

# A deb822 file of one stanza, with no blank line after it, and no sources.list.
layout one-stanza sources.list.d/debian.sources 'Types: deb
URIs: http://stanza.example.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'
check one-stanza http://stanza.example.org/debian

# Debian's container images: security first, the release in the last stanza, which ends the file.
layout release-last sources.list '# moved to /etc/apt/sources.list.d/debian.sources
' sources.list.d/debian.sources 'Types: deb
URIs: http://security.example.org/debian-security
Suites: bookworm-security
Components: main

Types: deb deb-src
URIs: http://last.example.org/debian http://other.example.org/debian
Suites: bookworm bookworm-updates
Components: main
'
check release-last http://last.example.org/debian

# A stanza switched off, and fields spelt in other cases.
layout disabled-stanza sources.list.d/debian.sources 'Types: deb
URIs: http://off.example.org/debian
Suites: bookworm
Components: main
Enabled: no

types:   deb
uris: http://on.example.org/debian
suites: bookworm
components: main'
check disabled-stanza http://on.example.org/debian

# One-line entries in sources.list.d, nothing in sources.list.
layout list-file sources.list '' sources.list.d/mirror.list 'deb-src http://src.example.org/debian bookworm main
deb [ arch=amd64 ] http://list.example.org/debian bookworm main
'
check list-file http://list.example.org/debian

# No sources.list.d folder at all.
layout no-folder sources.list 'deb http://bare.example.org/debian bookworm main'
rm -r "$scratch/no-folder/sources.list.d"
check no-folder http://bare.example.org/debian

# Nothing serves bookworm itself: no mirror, and no failure (the caller says what is missing).
layout no-release sources.list 'deb http://security.example.org/debian-security bookworm-security main
' sources.list.d/debian.sources 'Types: deb
URIs: http://trixie.example.org/debian
Suites: trixie'
check no-release ''
layout empty
check empty ''

# The caller's word when no mirror is found, instead of an end with no word.
status=0
# shellcheck disable=SC2317 # the stand-in is called by make_chroot
message=$(machine_mirror() { :; } && make_chroot trixie "$scratch/no-chroot" 2>&1) || status=$?
if ((status == 1)) && [[ $message == *"no Debian mirror found"* ]]; then
    echo "ok   message"
else
    echo "FAIL message: '$message' (status $status)"
    failures=$((failures + 1))
fi

((failures == 0))
