#!/usr/bin/env bash
# The layer check: no file of the game, of main.cpp or of console/ outside console/host/ may include
# an operating-system header or name a POSIX call; everything that touches the machine lives under
# console/host/. Prints each offence as file:line and fails when there is one.
#
# Usage: scripts/check-layers.sh [ROOT]   (ROOT defaults to the repository this script lies in)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"


# Operating-system headers: POSIX and Linux, the signal and jump headers, SDL.
headers='unistd\.h|termios\.h|fcntl\.h|dirent\.h|poll\.h|signal\.h|csignal|dlfcn\.h|pthread\.h|ucontext\.h|setjmp\.h|csetjmp|sched\.h|spawn\.h|semaphore\.h|pty\.h|utmp\.h|libgen\.h|glob\.h|fnmatch\.h|wordexp\.h|SDL[^">]*|sys/[^">]*|linux/[^">]*|netinet/[^">]*|arpa/[^">]*'
include_pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($headers)[\">]"

# POSIX and host calls whose names mean nothing else here, named with or without "::".
calls='unlink|unlinkat|opendir|fdopendir|readdir|closedir|statvfs|fstatvfs|fstat|lstat|fstatat|execv|execve|execvp|execvpe|fork|vfork|waitpid|sigaction|sigprocmask|sigemptyset|sigaddset|sigsetjmp|siglongjmp|setjmp|longjmp|tcgetattr|tcsetattr|ioctl|ppoll|pipe2|dup2|isatty|_exit|mkdtemp|mkstemp|getpid|dlopen|dlsym|dlclose|clock_gettime|nanosleep|usleep|localtime|localtime_r|gmtime_r|pthread_[a-z_]+|mmap|munmap|fcntl|lseek|pread|pwrite|chdir|getcwd|rmdir|mkdir|readlink|setenv|unsetenv|syscall|isatty|ttyname|getuid|geteuid'
# Names that are also the console's own operations: offences only when called as the global ones.
global_calls='open|read|write|close|stat|access|poll|select|pipe|signal|raise|kill|dup|sleep|alarm|rename|remove|time'
# The host's wall clock, which only the host reads.
clocks='system_clock'

call_pattern="(^|[^A-Za-z0-9_.>:])(::)?($calls)[[:space:]]*\(|(^|[^A-Za-z0-9_])::($global_calls)[[:space:]]*\(|(^|[^A-Za-z0-9_])($clocks)([^A-Za-z0-9_]|$)"

mapfile -t files < <(
    { find console -path console/host -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print
      find game -type f \( -name '*.h' -o -name '*.cpp' \)
      [ -f main.cpp ] && echo main.cpp; } | sort)

status=0
for file in "${files[@]}"; do
    # Comments name calls freely: strip // comments before looking.
    offences=$(sed -e 's|//.*$||' "$file" | grep -nE "$include_pattern|$call_pattern" || true)
    is_pending=false
    for entry in "${pending[@]}"; do [ "$entry" = "$file" ] && is_pending=true; done
    if [ -n "$offences" ] && ! $is_pending; then
        while IFS= read -r line; do echo "$file:$line"; done <<<"$offences"
        status=1
    elif [ -z "$offences" ] && $is_pending; then
        echo "$file: clean now; remove it from the pending list in $0"
        status=1
    fi
done

if [ "$status" -ne 0 ]; then
    echo "layer check failed: host calls belong under console/host/" >&2
fi
exit "$status"
