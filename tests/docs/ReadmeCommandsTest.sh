#!/usr/bin/env bash
# The command blocks of the README's "Getting started" section work as they stand: run in order in a
# fresh folder under a pseudo-terminal, with the git clone's address standing for this checkout, they
# bring up the game's title screen, the space bar starts a round, and F10 then ends the game with
# status 0.
# Skipped (exit status 77) outside a git checkout or without git.
# Usage: ReadmeCommandsTest.sh README CHECKOUT SCRATCH
set -euo pipefail

readme=$1
checkout=$2
scratch=$3

fail() {
    echo "FAIL: $*" >&2
    if [ -f "$scratch/terminal.log" ]; then
        echo "-- the terminal's last output:" >&2
        tail -c 3000 "$scratch/terminal.log" | LC_ALL=C tr -c '[:print:]\n' '.' >&2
        echo >&2
    fi
    exit 1
}

command -v git >/dev/null || { echo "SKIP: git is not installed"; exit 77; }
# A copy of the tree inside another checkout (the package's build folder) is no checkout of its own.
top=$(git -C "$checkout" rev-parse --show-toplevel 2>/dev/null) || top=
if [ -z "$top" ] || [ "$(realpath "$top")" != "$(realpath "$checkout")" ]; then
    echo "SKIP: $checkout is not a git checkout"
    exit 77
fi

# The sh blocks between the section's heading and the next heading of its level, in order.
blocks=$(awk '
    /^## / { inside = ($0 == "## Getting started") }
    inside && /^```/ { if (code) { code = 0 } else if ($0 == "```sh") { code = 1 }; next }
    inside && code { print }
' "$readme")
[ -n "$blocks" ] || fail "no sh block in the README's Getting started section"
grep -Eq '^git clone [^ ]+' <<<"$blocks" || fail "the Getting started blocks clone nothing"

rm -rf "$scratch"
mkdir -p "$scratch/home"
# The published address stands for this checkout, cloned into the folder the address would give;
# the clone takes what is committed there.
{
    echo 'set -euo pipefail'
    while IFS= read -r line; do
        if [[ $line =~ ^git\ clone\ ([^ ]+)(\ +([^ ]+))?$ ]]; then
            folder=${BASH_REMATCH[3]:-$(basename "${BASH_REMATCH[1]}" .git)}
            printf 'git clone %q %q\n' "$checkout" "$folder"
        else
            printf '%s\n' "$line"
        fi
    done <<<"$blocks"
} >"$scratch/blocks.sh"

# The blocks run in an 80x25 pseudo-terminal of script(1), its keys from a pipe this script holds
# open. The sound is SDL's silent driver, so that the run sounds nowhere.
mkfifo "$scratch/keys"
exec {keys}<>"$scratch/keys"
(
    cd "$scratch/home"
    exec env TERM=xterm SDL_AUDIODRIVER=dummy script -qfec \
        "stty rows 25 cols 80 && exec bash $(printf '%q' "$scratch/blocks.sh")" \
        "$scratch/terminal.log" <"$scratch/keys" >/dev/null 2>&1
) &
runner=$!
trap 'kill "$runner" 2>/dev/null || true' EXIT

# Waits, with a generous bound in seconds, for the terminal to show a text or for the run to end.
awaitText() {
    local text=$1 bound=$2
    local deadline=$((SECONDS + bound))
    until grep -qF "$text" "$scratch/terminal.log" 2>/dev/null; do
        kill -0 "$runner" 2>/dev/null || return 1
        [ $SECONDS -lt $deadline ] || fail "no \"$text\" within $bound s"
        sleep 0.2
    done
}

# The clone and the Release build of play.sh come first; the title follows them.
if ! awaitText "Press the space bar" 1200; then
    wait "$runner" && status=0 || status=$?
    fail "the blocks ended with status $status before the title screen came up"
fi
# The title takes only the space bar; F10 (ESC [ 2 1 ~) ends the round that it starts.
printf ' ' >&"$keys"
awaitText "Pen all four" 60 || fail "the blocks ended before the round came up"
printf '\033[21~' >&"$keys"

deadline=$((SECONDS + 60))
while kill -0 "$runner" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the game did not end within 60 s of F10"
    sleep 0.2
done
wait "$runner" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "the blocks ended with status $status after F10"
trap - EXIT
rm -rf "$scratch"
echo "PASS: the Getting started blocks cloned, built and played; F10 ended the game with status 0"
