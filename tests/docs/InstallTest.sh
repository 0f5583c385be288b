#!/usr/bin/env bash
# The installed game: the layout that `cmake --install --prefix` gives, and the launcher
# elephant-play run from it with a fake game that records where and how it was started.
# Usage: InstallTest.sh CASE BUILD_DIR SOURCE_DIR CMAKE STAGE_DIR
# The case "stage" installs the build into STAGE_DIR; every other case copies that stage into a
# scratch folder of its own, so that the cases can run in parallel.
set -euo pipefail

case_name=$1
build_dir=$2
source_dir=$3
cmake=$4
stage=$5

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The files an installation holds, relative to its prefix, one a line, sorted.
installed_files() {
    (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
}

stage() {
    rm -rf -- "$stage"
    "$cmake" --install "$build_dir" --prefix "$stage" >/dev/null
}

# ---- the layout ---------------------------------------------------------------------------------

# The programs go under games/, the texts under share/games/elephant, the manual pages in section
# 6, the desktop entry, the AppStream metadata, the icon in the hicolor theme's usual sizes (each a
# PNG of its folder's size), and the player's README and the NEWS under share/doc/elephant.
layoutFollowsTheGamesRules() {
    local expected
    expected="games/elephant
games/elephant-play
share/applications/elephant.desktop
share/doc/elephant/NEWS
share/doc/elephant/README
share/games/elephant/elephant.led
share/man/man6/elephant-play.6
share/man/man6/elephant.6
share/metainfo/org.example.elephant.metainfo.xml"
    local size icon width height
    for size in 16 32 48 64 128 256; do
        icon="share/icons/hicolor/${size}x${size}/apps/elephant.png"
        expected+=$'\n'"$icon"
        [ -f "$stage/$icon" ] || continue
        # Width and height, big-endian, at bytes 16 to 23 of the PNG.
        width=$(od -An -tu1 -j16 -N4 "$stage/$icon" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
        height=$(od -An -tu1 -j20 -N4 "$stage/$icon" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
        if [ "$width" != "$size" ] || [ "$height" != "$size" ]; then fail "$icon is ${width}x$height"; fi
    done
    expected=$(LC_ALL=C sort <<<"$expected")
    local actual
    actual=$(installed_files "$stage")
    [ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual") || true)"
    for program in games/elephant games/elephant-play; do
        [ -x "$stage/$program" ] || fail "$program is not executable"
    done
    [ ! -x "$stage/share/games/elephant/elephant.led" ] || fail "elephant.led is executable"
    cmp -s "$source_dir/elephant.led" "$stage/share/games/elephant/elephant.led" ||
        fail "the installed elephant.led is not the shipped one"
}

# A field of the binary package in debian/control, with its continuation lines.
binary_field() {
    awk -v field="$1:" '
        /^Package:/ { binary = ($2 == "elephant") }
        /^[^ \t]/ { inside = binary && index($0, field) == 1 }
        inside { print }
    ' "$source_dir/debian/control"
}

# The installed program does not link SDL2, which it loads when the window or the sound needs it,
# so the package recommends SDL2 and does not depend on it: a terminal player may go without.
sdlIsRecommendedNotLinked() {
    local needed
    needed=$(LC_ALL=C readelf -d "$stage/games/elephant" | grep '(NEEDED)') || fail "readelf found no NEEDED entry"
    grep -qi 'libSDL2' <<<"$needed" && fail "the program links SDL2: $needed"
    local depends recommends
    depends=$(binary_field Depends)
    recommends=$(binary_field Recommends)
    grep -q 'libsdl2' <<<"$depends" && fail "the package depends on SDL2: $depends"
    grep -q 'libsdl2-2.0-0' <<<"$recommends" || fail "the package does not recommend SDL2: '$recommends'"
    return 0
}

# ---- the launcher -------------------------------------------------------------------------------

# A copy of the stage whose game is a fake: it writes its working directory and each argument, one
# a line, to $RECORD, and ends with status $FAKE_STATUS.
scratch=""
prefix=""
make_scratch() {
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/elephant-install.XXXXXX")
    trap 'rm -rf -- "$scratch"' EXIT
    # A space in every path, so that an unquoted expansion in the launcher breaks.
    prefix="$scratch/the prefix"
    mkdir -p -- "$prefix" "$scratch/the home"
    cp -a -- "$stage/." "$prefix/"
    cat >"$prefix/games/elephant" <<'FAKE'
#!/bin/sh
{
    echo "cwd=$(pwd -P)"
    for argument in "$@"; do printf 'arg=%s\n' "$argument"; done
} >"$RECORD"
exit "${FAKE_STATUS:-0}"
FAKE
    chmod 755 "$prefix/games/elephant"
}

# Runs the launcher with HOME in the scratch folder, no XDG_DATA_HOME unless given, and the
# remaining arguments after "--" passed to it. Its exit status is left in $status.
status=0
launch() {
    local -a environment=(HOME="$scratch/the home" RECORD="$scratch/record")
    while [ "$1" != "--" ]; do
        environment+=("$1")
        shift
    done
    shift
    status=0
    env -u XDG_DATA_HOME "${environment[@]}" "$prefix/games/elephant-play" "$@" || status=$?
}

recorded() {
    cat -- "$scratch/record"
}

default_folder() {
    echo "$scratch/the home/.local/share/elephant"
}

# The first start makes ~/.local/share/elephant, copies the shipped texts into it, and runs the
# game there.
firstStartMakesThePlayersFolder() {
    make_scratch
    launch --
    [ "$status" -eq 0 ] || fail "exit status $status"
    local folder
    folder=$(default_folder)
    [ -d "$folder" ] || fail "no folder $folder"
    cmp -s "$stage/share/games/elephant/elephant.led" "$folder/elephant.led" ||
        fail "the player's elephant.led is not the shipped one"
    [ -w "$folder/elephant.led" ] || fail "the player cannot change the copied texts"
    [ "$(recorded)" = "cwd=$(realpath "$folder")" ] || fail "game started as: $(recorded)"
    [ "$(ls -A "$folder")" = "elephant.led" ] || fail "left over in the folder: $(ls -A "$folder")"
}

# A player's own elephant.led, even a dangling link, is kept as it is on every start.
keepsThePlayersOwnTexts() {
    make_scratch
    local folder
    folder=$(default_folder)
    mkdir -p -- "$folder"
    printf 'changed by the player\r\n' >"$folder/elephant.led"
    launch --
    [ "$status" -eq 0 ] || fail "exit status $status"
    [ "$(cat -- "$folder/elephant.led")" = $'changed by the player\r' ] || fail "the player's texts were replaced"
    rm -- "$folder/elephant.led"
    ln -s "elsewhere.led" "$folder/elephant.led"
    launch --
    [ "$status" -eq 0 ] || fail "exit status $status"
    [ "$(readlink -- "$folder/elephant.led")" = "elsewhere.led" ] || fail "the player's link was replaced"
    [ "$(ls -A "$folder")" = "elephant.led" ] || fail "left over in the folder: $(ls -A "$folder")"
}

# Every argument reaches the game as it was given, none split, globbed or expanded, and the
# game's exit status is the launcher's.
passesItsArgumentsOn() {
    make_scratch
    # shellcheck disable=SC2016 # a dollar that must reach the game unexpanded
    local -a arguments=(--window "two words" "" "*" '$HOME' "a\"b'c" "-n" "--")
    launch FAKE_STATUS=3 -- "${arguments[@]}"
    [ "$status" -eq 3 ] || fail "exit status $status, the game's was 3"
    local expected
    expected="cwd=$(realpath "$(default_folder)")"
    for argument in "${arguments[@]}"; do expected+=$'\n'"arg=$argument"; done
    [ "$(recorded)" = "$expected" ] || fail "game started as:
$(recorded)"
}

# An absolute XDG_DATA_HOME holds the player's folder; an empty or relative one is ignored, as the
# XDG base directory rules say.
followsXdgDataHome() {
    make_scratch
    launch XDG_DATA_HOME="$scratch/the data" --
    [ "$status" -eq 0 ] || fail "exit status $status"
    [ "$(recorded)" = "cwd=$(realpath "$scratch/the data/elephant")" ] || fail "game started as: $(recorded)"
    local value
    for value in "" "relative/data"; do
        rm -f -- "$scratch/record"
        (cd "$scratch" && launch XDG_DATA_HOME="$value" -- && [ "$status" -eq 0 ]) || fail "XDG_DATA_HOME='$value': failed"
        [ "$(recorded)" = "cwd=$(realpath "$(default_folder)")" ] ||
            fail "XDG_DATA_HOME='$value': game started as: $(recorded)"
    done
    [ ! -e "$scratch/relative" ] || fail "a relative XDG_DATA_HOME was used"
}

# Started through a link elsewhere, the launcher still finds the game and texts of its prefix.
worksThroughALink() {
    make_scratch
    mkdir -p -- "$scratch/bin"
    ln -s "$prefix/games/elephant-play" "$scratch/bin/elephant-play"
    status=0
    env -u XDG_DATA_HOME HOME="$scratch/the home" RECORD="$scratch/record" "$scratch/bin/elephant-play" || status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    [ "$(recorded)" = "cwd=$(realpath "$(default_folder)")" ] || fail "game started as: $(recorded)"
}

# Without a home or a folder it can make, the launcher says so, ends with status 1 and never
# starts the game.
failsWithoutAFolder() {
    make_scratch
    status=0
    env -u XDG_DATA_HOME -u HOME RECORD="$scratch/record" "$prefix/games/elephant-play" 2>"$scratch/err" || status=$?
    [ "$status" -eq 1 ] || fail "without HOME: exit status $status"
    grep -q "HOME" "$scratch/err" || fail "without HOME: no message, got: $(cat "$scratch/err")"
    own_message "without HOME"
    printf 'not a folder' >"$scratch/file"
    launch XDG_DATA_HOME="$scratch/file" -- 2>"$scratch/err"
    [ "$status" -eq 1 ] || fail "with a file for a folder: exit status $status"
    own_message "with a file for a folder" "$scratch/file/elephant" "XDG_DATA_HOME"
    [ ! -e "$scratch/record" ] || fail "the game was started: $(recorded)"
}

# Without the shipped texts to copy, the launcher fails and leaves no partial copy behind.
failsWithoutTheShippedTexts() {
    make_scratch
    rm -- "$prefix/share/games/elephant/elephant.led"
    launch -- 2>"$scratch/err"
    [ "$status" -eq 1 ] || fail "exit status $status"
    own_message "without the shipped texts" "$prefix/share/games/elephant/elephant.led" "reinstall"
    [ -z "$(ls -A "$(default_folder)")" ] || fail "left in the folder: $(ls -A "$(default_folder)")"
    [ ! -e "$scratch/record" ] || fail "the game was started: $(recorded)"
}

# The standard error of the last launch is one line of the launcher's own, "elephant-play: ...",
# holding each further argument (what failed, what to do), with no raw line of a tool under it.
own_message() {
    local what=$1
    shift
    [ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "$what: not one line: $(cat "$scratch/err")"
    grep -q '^elephant-play: ' "$scratch/err" || fail "$what: not the launcher's line: $(cat "$scratch/err")"
    local part
    for part in "$@"; do
        grep -qF -- "$part" "$scratch/err" || fail "$what: no '$part' in: $(cat "$scratch/err")"
    done
}

# Asked for help or the version, wherever the option stands, the launcher answers through the
# game at once: no folder made, no texts read, started where it was started, even without HOME.
answersHelpAndVersionWithoutTheDisk() {
    make_scratch
    rm -- "$prefix/share/games/elephant/elephant.led"
    mkdir -p -- "$scratch/start"
    local arguments
    while IFS= read -r arguments; do
        local -a given
        read -ra given <<<"$arguments"
        rm -f -- "$scratch/record"
        status=0
        (cd "$scratch/start" && env -u XDG_DATA_HOME -u HOME RECORD="$scratch/record" \
            "$prefix/games/elephant-play" "${given[@]}" >"$scratch/out") || status=$?
        [ "$status" -eq 0 ] || fail "$arguments: exit status $status"
        local expected
        expected="cwd=$(realpath "$scratch/start")"
        for argument in "${given[@]}"; do expected+=$'\n'"arg=$argument"; done
        [ "$(recorded)" = "$expected" ] || fail "$arguments: game started as:
$(recorded)"
        case " $arguments " in
            *" --help "* | *" -h "*) grep -q '^Usage: elephant-play' "$scratch/out" || fail "$arguments: no usage of the launcher" ;;
            *) [ ! -s "$scratch/out" ] || fail "$arguments: the launcher printed: $(cat "$scratch/out")" ;;
        esac
        launch -- "${given[@]}" >/dev/null
        [ "$status" -eq 0 ] || fail "$arguments with a home: exit status $status"
        [ ! -e "$scratch/the home/.local" ] || fail "$arguments: a folder was made: $(find "$scratch/the home")"
    done <<'ARGUMENTS'
--help
-h
--version
--window --help
two --version words
ARGUMENTS
}

# Shims of cp on the launcher's PATH that copy part of the file and then fail as a full disk makes
# cp fail, or send a signal to the launcher's whole process group (the launcher runs in a group of
# its own) as a closed terminal or a kill from outside would.
make_cp_shims() {
    local signal
    mkdir -p -- "$scratch/full" "$scratch/killed"
    cat >"$scratch/full/cp" <<'SHIM'
#!/bin/sh
for last in "$@"; do :; done
printf 'part of the texts' >"$last"
echo "cp: error writing '$last': No space left on device" >&2
exit 1
SHIM
    for signal in KILL TERM INT HUP; do
        mkdir -p -- "$scratch/killed/$signal"
        cat >"$scratch/killed/$signal/cp" <<SHIM
#!/bin/sh
for last in "\$@"; do :; done
printf 'part of the texts' >"\$last"
read -r _ _ _ _ group _ </proc/\$\$/stat
kill -$signal "-\$group"
sleep 5
SHIM
    done
    chmod 755 "$scratch/full/cp" "$scratch/killed"/*/cp
}

# On a full disk the launcher says so in its own words, ends with status 1, starts no game and
# leaves nothing in the folder, however often it is started.
fullDiskLeavesNoPartialCopy() {
    make_scratch
    make_cp_shims
    local attempt
    for attempt in 1 2 3; do
        launch PATH="$scratch/full:$PATH" -- 2>"$scratch/err"
        [ "$status" -eq 1 ] || fail "start $attempt: exit status $status"
        own_message "start $attempt" "elephant-play: no room to copy the texts into $(default_folder)"
        [ -z "$(ls -A "$(default_folder)")" ] || fail "start $attempt left: $(ls -A "$(default_folder)")"
    done
    [ ! -e "$scratch/record" ] || fail "the game was started: $(recorded)"
}

# On a real file system with no room left (a small tmpfs, filled, mounted in a mount namespace of
# the test's own, which takes the mount with it), the same: cp's real failure is the launcher's one
# line, and the folder on the tmpfs is left empty.
fullFileSystemLeavesNoPartialCopy() {
    make_scratch
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: mounting a small tmpfs needs root"
        exit 77
    fi
    local refused
    if ! refused=$(unshare --mount true 2>&1); then
        # In a chroot whose root is no mount point, say, a namespace cannot make its mounts private.
        echo "SKIP: no mount namespace of the test's own for a small tmpfs: $refused"
        exit 77
    fi
    local disk="$scratch/the disk"
    mkdir -p -- "$disk"
    status=0
    # shellcheck disable=SC2016 # expanded by the shell inside the namespace
    unshare --mount bash -c '
        disk=$1 left=$2
        shift 2
        mount -t tmpfs -o size=64k,mode=755 tmpfs "$disk" || exit 99
        mkdir -p -- "$disk/elephant"
        dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
        status=0
        "$@" || status=$?
        ls -A -- "$disk/elephant" >"$left"
        exit "$status"' - "$disk" "$scratch/left" \
        env -u XDG_DATA_HOME HOME="$scratch/the home" RECORD="$scratch/record" XDG_DATA_HOME="$disk" \
        "$prefix/games/elephant-play" 2>"$scratch/err" || status=$?
    [ "$status" -ne 99 ] || fail "the tmpfs could not be mounted"
    [ "$status" -eq 1 ] || fail "exit status $status: $(cat "$scratch/err")"
    own_message "a full tmpfs" "elephant-play: no room to copy the texts into $disk/elephant"
    [ -e "$scratch/left" ] || fail "the folder on the tmpfs was not listed"
    [ ! -s "$scratch/left" ] || fail "left in the folder on the tmpfs: $(cat "$scratch/left")"
    [ ! -e "$scratch/record" ] || fail "the game was started: $(recorded)"
    ! mountpoint -q -- "$disk" || fail "the tmpfs is still mounted outside its namespace"
}

# A copy interrupted by a signal the launcher can catch takes its temporary file with it; one cut
# off by SIGKILL leaves it, and the next start removes it before it copies the texts afresh. A
# temporary copy of a start that still runs, and files of other names, are never touched.
interruptedCopyLeavesNoPartialCopy() {
    make_scratch
    make_cp_shims
    local folder signal
    folder=$(default_folder)
    for signal in TERM INT HUP; do
        status=0
        env -u XDG_DATA_HOME HOME="$scratch/the home" RECORD="$scratch/record" \
            PATH="$scratch/killed/$signal:$PATH" setsid --wait "$prefix/games/elephant-play" 2>/dev/null || status=$?
        [ "$status" -ne 0 ] || fail "SIG$signal: exit status 0"
        [ -z "$(ls -A "$folder")" ] || fail "SIG$signal left: $(ls -A "$folder")"
    done
    # In a subshell, so that the shell's own note of the kill stays out of the test's output.
    (env -u XDG_DATA_HOME HOME="$scratch/the home" RECORD="$scratch/record" \
        PATH="$scratch/killed/KILL:$PATH" setsid --wait "$prefix/games/elephant-play") 2>/dev/null || true
    local -a left
    mapfile -t left < <(ls -A "$folder")
    if [ ${#left[@]} -ne 1 ] || [[ ${left[0]} != .elephant.led.[0-9]* ]]; then
        fail "SIGKILL left no temporary copy to clear: ${left[*]}"
    fi
    [ ! -e "$scratch/record" ] || fail "the game was started: $(recorded)"
    printf 'a start going on' >"$folder/.elephant.led.$$"
    printf 'not a copy' >"$folder/.elephant.led.12ab"
    launch --
    [ "$status" -eq 0 ] || fail "the next start: exit status $status"
    cmp -s "$stage/share/games/elephant/elephant.led" "$folder/elephant.led" ||
        fail "the next start did not copy the shipped texts"
    [ "$(ls -A "$folder" | LC_ALL=C sort)" = "$(printf '%s\n' ".elephant.led.$$" .elephant.led.12ab elephant.led | LC_ALL=C sort)" ] ||
        fail "the next start left: $(ls -A "$folder" | tr '\n' ' ')"
}

case "$case_name" in
    stage | layoutFollowsTheGamesRules | sdlIsRecommendedNotLinked | firstStartMakesThePlayersFolder | keepsThePlayersOwnTexts | \
        passesItsArgumentsOn | followsXdgDataHome | worksThroughALink | failsWithoutAFolder | \
        failsWithoutTheShippedTexts | answersHelpAndVersionWithoutTheDisk | fullDiskLeavesNoPartialCopy | \
        fullFileSystemLeavesNoPartialCopy | interruptedCopyLeavesNoPartialCopy)
        "$case_name"
        ;;
    *) fail "unknown case $case_name" ;;
esac
