#!/usr/bin/env bash
# Runs CI as a new Debian 12 machine meets it: builds a minimal Debian 12 root (mmdebstrap's
# minbase variant), installs git in it, clones the repository and runs .ci/run there with CI=true,
# as root and with no standard input. Whatever a script of the project fails to install, this run
# is missing. Every mount it makes is undone on every exit, and the root is removed unless kept.
# Usage: scripts/ci-fresh-root.sh [--keep] REPOSITORY [ROOT]
#   REPOSITORY  a local git repository (or worktree); its checked-out commit is cloned
#   ROOT        an empty or absent folder for the root (default: a new one under /var/tmp)
#   --keep      leave the root in place after the run (its mounts are undone all the same)
# Runs as root: mmdebstrap, mount and chroot need it. The run's output goes to the terminal and to
# ROOT.log beside the root.
set -euo pipefail

keep=0
if [ "${1:-}" = "--keep" ]; then
    keep=1
    shift
fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: scripts/ci-fresh-root.sh [--keep] REPOSITORY [ROOT]" >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "ci-fresh-root.sh: run as root: mmdebstrap, mount and chroot need it" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
repository=$(realpath -- "$1")
# The clone is made from the repository's own git folder, which a worktree only points at, so
# that the root sees the whole history the commit needs.
git_dir=$(git -C "$repository" rev-parse --path-format=absolute --git-common-dir)
commit=$(git -C "$repository" rev-parse HEAD)
if [ $# -eq 2 ]; then
    root=$(realpath -m -- "$2")
    mkdir -p -- "$root"
else
    root=$(mktemp -d "${TMPDIR:-/var/tmp}/elephant-fresh-root.XXXXXX")
fi
if [ -n "$(ls -A -- "$root")" ]; then
    echo "ci-fresh-root.sh: $root is not empty" >&2
    exit 2
fi
# The kernel's table of mounts escapes blanks and backslashes, and the clean-up below reads it.
case "$root" in
    *[[:space:]\\]*)
        echo "ci-fresh-root.sh: the root's path may hold no blank and no backslash: $root" >&2
        exit 2
        ;;
esac
log="$root.log"

# The mounts under the root, deepest first, from the kernel's own table.
mounts_under_root() {
    awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo |
        sort -r
}

# The processes started under the given one, from one reading of /proc.
descendants() {
    local -A children=()
    local stat line rest ppid pid
    for stat in /proc/[0-9]*/stat; do
        read -r line 2>/dev/null <"$stat" || continue
        # The fields after the command's name, which ends with the last ')'.
        rest=${line##*) }
        read -r _ ppid _ <<<"$rest"
        pid=${stat#/proc/}
        children[$ppid]+=" ${pid%/stat}"
    done
    local -a queue=("$1")
    while [ ${#queue[@]} -gt 0 ]; do
        pid=${queue[0]}
        queue=("${queue[@]:1}")
        for child in ${children[$pid]:-}; do
            echo "$child"
            queue+=("$child")
        done
    done
}

run_pid=""
cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    # This run's own processes, and whatever CI left running inside the root (a display server, a
    # browser), which hold its mounts.
    local pid link
    if [ -n "$run_pid" ]; then
        echo "== interrupted: ending the run and undoing its mounts" >&2
        for pid in $(descendants "$run_pid") "$run_pid"; do kill -KILL "$pid" 2>/dev/null || true; done
    fi
    for link in /proc/[0-9]*/root; do
        pid=${link#/proc/}
        pid=${pid%/root}
        if [ "$(readlink -- "$link" 2>/dev/null)" = "$root" ]; then
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
    local mount_point
    while IFS= read -r mount_point; do
        umount -- "$mount_point" 2>/dev/null || umount -l -- "$mount_point" || true
    done < <(mounts_under_root)
    if [ -n "$(mounts_under_root)" ]; then
        echo "ci-fresh-root.sh: still mounted under $root:" >&2
        mounts_under_root >&2
        echo "ci-fresh-root.sh: the root is kept; unmount those and remove it by hand" >&2
    elif [ "$keep" -eq 0 ]; then
        # Never across a file system: nothing of the host may go with it.
        rm -rf --one-file-system -- "$root"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

command -v mmdebstrap >/dev/null || "$here/deps.sh" mmdebstrap

run() {
    set -euo pipefail
    echo "== a minimal Debian 12 root in $root"
    mmdebstrap --variant=minbase bookworm "$root"

    # The machine's, not the project's: its package registries are reached over TLS through its
    # own certificate authority, which a new root does not know. A copy under the local folder
    # stays in the bundle when a package later installs ca-certificates and rebuilds it.
    mkdir -p -- "$root/etc/ssl/certs" "$root/usr/local/share/ca-certificates"
    cp -- /etc/ssl/certs/ca-certificates.crt "$root/etc/ssl/certs/ca-certificates.crt"
    cp -- /etc/ssl/certs/ca-certificates.crt "$root/usr/local/share/ca-certificates/machine.crt"
    cp -L -- /etc/resolv.conf "$root/etc/resolv.conf"

    # The root is a mount of its own, as a booted machine's is, and a private one, so that a mount
    # namespace made inside (a test's small tmpfs) can make its mounts private too. Then the
    # kernel's file systems; slaves, so that nothing mounted or unmounted inside reaches the host.
    mount --bind -- "$root" "$root"
    mount --make-private "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --make-rslave "$root/sys"
    mount --rbind /dev "$root/dev"
    mount --make-rslave "$root/dev"
    mkdir -p -- "$root/mnt/elephant.git"
    mount --bind -o ro -- "$git_dir" "$root/mnt/elephant.git"

    echo "== git, a clone of $commit and .ci/run"
    # The environment of a CI run: root, CI=true, no standard input; of the host's only its
    # certificate settings, which name the copied bundle.
    environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
                 LANG=C.UTF-8 CI=true)
    for variable in SSL_CERT_FILE NODE_EXTRA_CA_CERTS GIT_SSL_CAINFO CURL_CA_BUNDLE; do
        if [ -n "${!variable:-}" ]; then environment+=("$variable=${!variable}"); fi
    done
    chroot "$root" /usr/bin/env -i "${environment[@]}" /bin/bash -euo pipefail -c '
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git
        git clone -q --no-checkout file:///mnt/elephant.git /root/elephant
        cd /root/elephant
        git checkout -q --detach "$1"
        time bash .ci/run
    ' ci-fresh-root "$commit" </dev/null
}

# In the background, so that a signal to this script is handled at once, not after the run.
started=$(date +%s)
status=0
run > >(tee -- "$log") 2>&1 &
run_pid=$!
wait "$run_pid" || status=$?
run_pid=""
echo "== .ci/run in a fresh root: exit status $status after $(($(date +%s) - started)) s (log: $log)"
exit "$status"
