#!/usr/bin/env bash
# scripts/check-layers.sh over a copy of the source tree: the tree as it stands passes; each way of
# slipping a host's include or call past the check, put into the copy, fails it and is named at its
# file and line; the ordinary code of the layers, put there the same way, passes; the drawing of the
# layer list must follow the list, and the list the tree.
# Usage: CheckLayersTest.sh CASE SOURCE_DIR
#   CASE: realTreePasses, everyEvasionFails, ordinaryCodePasses, drawingFollowsTheList,
#         unusedEdgeFails
set -uo pipefail
case_name=$1
source_dir=$2
check="$source_dir/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree/docs"
for part in console game main.cpp tests tools bench fuzz cmake scripts; do
    cp -a "$source_dir/$part" "$tree/$part"
done
cp "$source_dir/docs/ARCHITECTURE.md" "$tree/docs/"

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
run_check() { bash "$check" "$tree" >"$work/out" 2>&1; }

# Puts TEXT (printf %b escapes) into FILE of the copy: a new file, or appended to an existing one
# (which is kept to be put back). Prints the line the text begins on.
inject() {
    local file="$tree/$1" text=$2 first=1
    if [ -e "$file" ]; then
        cp "$file" "$work/kept"
        first=$(($(wc -l <"$file") + 1))
    else
        rm -f "$work/kept"
        mkdir -p "$(dirname "$file")"
    fi
    printf '%b\n' "$text" >>"$file"
    echo "$first"
}
restore() {
    local file="$tree/$1"
    if [ -e "$work/kept" ]; then mv "$work/kept" "$file"; else rm -f "$file"; fi
    rmdir "$(dirname "$file")" 2>/dev/null || true
}

# Each evasion: a name, the file it goes into, the text, the line of the text where the offence
# stands, and, where the offence stands in another file, that file and line.
evasions=(
    "a service includes a host's header|console/TextFile.cpp|#include \"console/host/HostSignals.h\"|1"
    "std::system|console/Evasion.cpp|#include <cstdlib>\nint run() { return std::system(\"true\"); }|2"
    "std::remove of a file|console/Evasion.cpp|#include <cstdio>\nint drop() { return std::remove(\"x\"); }|2"
    "the header <filesystem>|console/Evasion.cpp|#include <filesystem>|1"
    "std::filesystem without its header|console/Evasion.cpp|bool there() { return std::filesystem::exists(\"x\"); }|1"
    "the header <thread>|console/Evasion.cpp|#include <thread>|1"
    "std::this_thread::sleep_for|console/Evasion.cpp|void nap() { std::this_thread::sleep_for(std::chrono::seconds(1)); }|1"
    "a call split over two lines|console/Evasion.cpp|int drop() {\n    return ::unlink\n        (\"x\");\n}|2"
    "a qualified call split after its \"::\"|console/Evasion.cpp|int run() { return std::\n    system(\"true\"); }|1"
    "a call after a \"//\" in a string|console/Evasion.cpp|const char* page = \"http://x\"; int drop() { return ::unlink(\"x\"); }|1"
    "an OS header through a macro|console/Evasion.cpp|#define Header <unistd.h>\n#include Header|2"
    "an OS header in an .inl file|console/raster/Evasion.inl|#include <unistd.h>|1"
    "an OS header in a file of another extension|console/raster/Evasion.ipp|#include <sys/stat.h>|1"
    "a quoted OS header|console/Evasion.cpp|#include \"unistd.h\"|1"
    "an OS header after a line splice|console/Evasion.cpp|#include \\\\\n<termios.h>|1"
    "an OS header through a digraph|console/Evasion.cpp|%:include <poll.h>|1"
    "SDL's header|console/raster/Evasion.h|#include <SDL2/SDL.h>|1"
    "a host's header in angle brackets|game/Evasion.cpp|#include <console/host/HostSignals.h>|1"
    "a host's header by a relative path|game/Evasion.cpp|#include \"../console/host/HostSignals.h\"|1"
    "the game includes the terminal layer|game/Evasion.cpp|#include \"console/terminal/Presenter.h\"|1"
    "a sibling layer|console/sound/Evasion.cpp|#include \"console/raster/RgbaImage.h\"|1"
    "a layer includes a test's fake|console/Evasion.cpp|#include \"tests/support/FakeSignals.h\"|1"
    "main.cpp includes a host|main.cpp|#include \"console/host/HostConsole.h\"|1"
    "a host includes a host the list does not allow|console/host/web/Evasion.cpp|#include \"console/host/sdl/SdlWindow.h\"|1"
    "a source in a folder the list does not know|console/spare/Piece.cpp|int piece();|1"
    "a call after a digit separator|console/Evasion.cpp|int n = 1'000; int drop() { return ::unlink(\"x\"); } char c = 'c';|1"
    "a call after a raw string holding a quote|console/Evasion.cpp|const char* t = R\"(\")\"; int drop() { return ::unlink(\"x\"); }|1"
    "a call after a block comment|console/Evasion.cpp|/* a note */ int drop() { return ::unlink(\"x\"); }|1"
    "a global write after return|console/Evasion.cpp|long put() {\n    return ::write(1, \"x\", 1);\n}|2"
    "the host's clock|console/Evasion.cpp|auto now() { return std::chrono::steady_clock::now(); }|1"
    "the environment|console/Evasion.cpp|const char* home() { return std::getenv(\"HOME\"); }|1"
    "a call's address|console/Evasion.cpp|auto drop = &::unlink;|1"
    "a call through parentheses|console/Evasion.cpp|int drop() { return (std::remove)(\"x\"); }|1"
    "a call kept in a pointer|console/Evasion.cpp|#include <cstdlib>\nint (*run)(const char*) = std::system;|2"
    "a declaration of C|console/Evasion.cpp|extern \"C\" long write(int, const void*, unsigned long);|1"
    "an OS header in a file of any name that a layer includes|console/Evasion.cpp|#include \"console/Notes.md\"|1|console/Notes.md:2"
)
# The file of any name: a note the check does not read unless a source includes it.
notes="// A note.\n#include <unistd.h>"

# Code of the layers that names what the check looks for, harmlessly.
ordinary=(
    "the algorithm std::remove|#include <algorithm>\n#include <vector>\nvoid tidy(std::vector<int>& v) { v.erase(std::remove(v.begin(), v.end(), 0), v.end()); }"
    "calls in comments and strings|// ::unlink(path) is the host's\n/* fork() too */\nconst char* note = \"unlink(x) // and fork()\";"
    "members with the system's names|struct Disk { int remove(int n); int open(int n); };\nint Disk::remove(int n) { return n; }\nint use(Disk& d) { return d.remove(1) + d.open(2); }"
    "a duration|#include <chrono>\nauto tick = std::chrono::nanoseconds(1);"
    "digit separators and character literals|int n = 1'000'000; char quote = '\"'; char slash = '/';"
    "a raw string|const char* text = R\"x(// \"unlink(\" )x\";"
)

case "$case_name" in
realTreePasses)
    run_check || fail "the tree as it stands fails: $(cat "$work/out")"
    ;;
everyEvasionFails)
    inject console/Notes.md "$notes" >/dev/null
    for row in "${evasions[@]}"; do
        IFS='|' read -r name file text line place <<<"$row"
        first=$(inject "$file" "$text")
        [ -n "$place" ] || place="$file:$((first + line - 1))"
        if run_check; then
            fail "$name: passes"
        elif ! grep -q "^$place: " "$work/out"; then
            fail "$name: not named at $place: $(cat "$work/out")"
        fi
        restore "$file"
    done
    run_check || fail "the copy fails once every evasion is taken out again: $(cat "$work/out")"
    ;;
ordinaryCodePasses)
    for row in "${ordinary[@]}"; do
        IFS='|' read -r name text <<<"$row"
        inject console/Ordinary.cpp "$text" >/dev/null
        run_check || fail "$name: fails: $(cat "$work/out")"
        restore console/Ordinary.cpp
    done
    ;;
drawingFollowsTheList)
    architecture="$tree/docs/ARCHITECTURE.md"
    cp "$architecture" "$work/architecture"
    # An edge taken out of the drawing, then one added to the list alone.
    sed -i '/^    game --> console$/d' "$architecture"
    if run_check; then fail "a drawing without an edge of the list passes"; fi
    grep -q 'the drawing differs from the layer list' "$work/out" ||
        fail "the differing drawing is not named: $(cat "$work/out")"
    cp "$work/architecture" "$architecture"
    sed -i 's/^game              -> console$/game              -> console console\/sound/' "$architecture"
    if run_check; then fail "a list with an edge the drawing lacks passes"; fi
    cp "$work/architecture" "$architecture"
    bash "$check" --mermaid "$tree" >"$work/drawn" || fail "--mermaid fails"
    grep -q '^    game --> console$' "$work/drawn" || fail "--mermaid does not draw game --> console"
    ;;
unusedEdgeFails)
    # An edge no include takes, with the drawing to match, so that only the edge itself is wrong.
    architecture="$tree/docs/ARCHITECTURE.md"
    sed -i 's/^console\/sound     -> console$/console\/sound     -> console console\/raster/' "$architecture"
    grep -q '^console/sound     -> console console/raster$' "$architecture" || fail "the edge is not in the list"
    bash "$check" --mermaid "$tree" >"$work/drawn"
    perl -0pi -e 'BEGIN { local $/; open my $in, "<", shift; $drawn = <$in> }
                  s/(<!-- layers drawn[^\n]*\n```mermaid\n).*?(```)/$1$drawn$2/s' "$work/drawn" "$architecture"
    if run_check; then fail "an edge no include takes passes"; fi
    grep -q '^docs/ARCHITECTURE.md: console/sound/ -> console/raster/ is in the layer list, but no include takes it' "$work/out" ||
        fail "the unused edge is not named: $(cat "$work/out")"
    grep -q 'drawing differs' "$work/out" && fail "the drawing was not redrawn: $(cat "$work/out")"
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "ok"
