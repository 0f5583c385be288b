#!/usr/bin/perl
# The layer check's work; scripts/check-layers.sh is its entry point, and docs/ARCHITECTURE.md holds
# the list it checks against: for each folder, the folders its files may include. Two checks:
#
# - The include graph. Every #include of a listed folder's sources is resolved as the compiler
#   would (beside the including file, then from the repository's root, also for <...>) and must land
#   in the file's own folder or in one its line allows. An include through a macro is a failure, as
#   is a source in a folder the list does not name.
# - The machine. Outside console/host/ (the hosts) and the folders that may include anything (the
#   tests, the benchmarks, the tools), a file may include only the language's own headers, minus
#   those that reach the machine (threads, files, signals, jumps, clocks, locales), and may name no
#   call of the operating system, of SDL or of the page, with or without "::" or "std::", however
#   it is split over lines. Every file of such a folder is read, whatever its extension.
#
# Comments, strings and character literals are blanked before any of it, so that neither a "//" in
# a string nor a call's name in a message fools the check.
#
# Usage: check-layers.pl ROOT            checks the tree; prints each offence as FILE:LINE: what
#        check-layers.pl --mermaid ROOT  prints the list as the drawing docs/ARCHITECTURE.md shows
use strict;
use warnings;

my $printDrawing = @ARGV && $ARGV[0] eq '--mermaid';
shift @ARGV if $printDrawing;
my $root = $ARGV[0] // '.';
chdir $root or die "check-layers: cannot enter $root: $!\n";

my $architecture = 'docs/ARCHITECTURE.md';
my @offences;
sub offence { push @offences, join('', @_) }

# ---- The list --------------------------------------------------------------------------------

my (%allowed, %open, %used, @order, @drawnEdges, @listedTargets);
my ($listText, $drawnText) = readArchitecture();
parseList($listText);
if ($printDrawing) {
    print drawing();
    exit 0;
}
if (!defined $drawnText) {
    offence("$architecture: no drawing of the layer list (the block after \"<!-- layers drawn\")");
} elsif ($drawnText ne drawing()) {
    offence("$architecture: the drawing differs from the layer list: put the output of ",
            "scripts/check-layers.sh --mermaid in its place");
}

# The fenced blocks after the two markers: the list, and its drawing.
sub readArchitecture {
    open my $in, '<', $architecture or die "check-layers: cannot read $architecture: $!\n";
    my ($list, $drawn, $into, $inFence);
    while (my $line = <$in>) {
        if (!$inFence && $line =~ /^<!-- layers drawn/) { $into = \$drawn; next; }
        if (!$inFence && $line =~ /^<!-- layers:/)      { $into = \$list;  next; }
        next unless $into;
        if (!$inFence && $line =~ /^```/) { $inFence = 1; $$into = ''; next; }
        if ($inFence && $line =~ /^```/) { $inFence = 0; $into = undef; next; }
        $$into .= $line if $inFence;
    }
    die "check-layers: $architecture holds no layer list (a block after \"<!-- layers:\")\n"
        unless defined $list;
    return ($list, $drawn);
}

# "FOLDER -> FOLDER ..." per line, a folder's edges on one line or several; "*" for any folder; "#"
# to the end of a line is a comment.
sub parseList {
    my ($text) = @_;
    for my $line (split /\n/, $text) {
        my ($edges) = $line =~ /^([^#]*)/;
        next if $edges =~ /^\s*$/;
        my ($from, $to) = $edges =~ /^\s*(\S+)\s*->\s*(.*?)\s*$/
            or die "check-layers: $architecture: not a line of the layer list: $line\n";
        push @order, $from unless exists $allowed{$from};
        $allowed{$from} //= {};
        for my $target (split ' ', $to) {
            if ($target eq '*') { $open{$from} = 1; next; }
            $allowed{$from}{$target} = 1;
            push @listedTargets, $target;
            push @drawnEdges, [$from, $target];
        }
    }
    for my $target (@listedTargets) {
        die "check-layers: $architecture: $target is allowed but has no line of its own\n"
            unless exists $allowed{$target};
    }
}

# A folder as the list names it, with its slash; a file (main.cpp) as it is.
sub shownFolder { my $name = shift; $name =~ /\./ ? $name : "$name/" }

sub drawing {
    my $id = sub { (my $name = shift) =~ s/[^A-Za-z0-9]/_/g; $name };
    my $out = "flowchart TD\n";
    for my $folder (@order) {
        next if $open{$folder};
        $out .= sprintf "    %s[\"%s\"]\n", $id->($folder), shownFolder($folder);
    }
    for my $edge (@drawnEdges) {
        my ($from, $to) = @$edge;
        $out .= sprintf "    %s --> %s\n", $id->($from), $id->($to);
    }
    my @openFolders = grep { $open{$_} } @order;
    if (@openFolders) {
        $out .= sprintf "    %s[\"%s: any folder\"]\n", 'open',
            join(', ', map { shownFolder($_) } @openFolders);
    }
    return $out;
}

# ---- The folders -----------------------------------------------------------------------------

# The hosts: the only folders whose files may touch the machine.
sub isHost { my $folder = shift; $folder eq 'console/host' || index($folder, 'console/host/') == 0 }
sub isLayered { my $folder = shift; !isHost($folder) && !$open{$folder} }

# The folder of the list a file belongs to: its own (or the file itself, as main.cpp), else the
# nearest enclosing one that may include anything; undef when the list has none.
sub folderOf {
    my ($file) = @_;
    return $file if exists $allowed{$file};
    my $folder = $file =~ m{^(.*)/[^/]*$} ? $1 : '.';
    return $folder if exists $allowed{$folder};
    for (my $up = $folder; $up =~ s{/[^/]*$}{};) {
        return $up if $open{$up};
    }
    return $open{$folder} ? $folder : undef;
}

my $sourceExtension =
    qr/\.(?:c|cc|cpp|cxx|c\+\+|C|h|hh|hpp|hxx|h\+\+|H|inl|ipp|tpp|tcc|txx|inc|def|ixx|cppm|mpp)$/;
# What a layered folder holds besides its sources; every other file of it is read.
my $notSource = qr{(?:^|/)(?:CMakeLists\.txt|[^/]*\.cmake|[^/]*\.md)$};

sub filesUnder {
    my ($path) = @_;
    return ($path) if -f $path;
    # A linked folder is another folder's: it is read where it lies.
    return () if -l $path || !-d $path;
    opendir my $dir, $path or die "check-layers: cannot list $path: $!\n";
    my @names = sort grep { !/^\./ } readdir $dir;
    closedir $dir;
    return map { filesUnder("$path/$_") } @names;
}

my %top;
$top{(split m{/}, $_)[0]} = 1 for @order;
my @files;
for my $file (map { filesUnder($_) } sort keys %top) {
    my $folder = folderOf($file);
    if (!defined $folder) {
        my $dir = $file =~ m{^(.*)/} ? $1 : '.';
        offence("$file:1: its folder $dir/ is not in the layer list of $architecture")
            if $file =~ $sourceExtension;
        next;
    }
    next if $open{$folder};
    next if $file =~ $notSource;
    next unless $file =~ $sourceExtension || (isLayered($folder) && $folder eq dirOf($file));
    push @files, $file;
}
# A file that a checked file includes is checked too, whatever its name.
my %checked = map { $_ => 1 } @files;

sub dirOf { my $file = shift; $file =~ m{^(.*)/} ? $1 : '.' }

# ---- Reading a source ------------------------------------------------------------------------

# The file's text with its line splices joined and its comments, strings and character literals
# blanked (each character a space, each line end kept, a string's quotes kept); the strings' texts
# by the offset of their opening quote; the offsets at which the original lines begin.
sub readSource {
    my ($file) = @_;
    open my $in, '<:raw', $file or die "check-layers: cannot read $file: $!\n";
    local $/;
    my $raw = <$in> // '';
    close $in;
    my ($text, @lineStarts) = ('');
    for my $line (split /\n/, $raw, -1) {
        push @lineStarts, length $text;
        if ($line =~ s/\\\r?$//) { $text .= $line; }
        else { $text .= "$line\n"; }
    }
    my $clean = $text;
    my %strings;
    while ($text =~ m{
            (?<raw>(?:u8|u|U|L)?R"(?<delimiter>[^()\\\s"]{0,16})\(.*?\)\k<delimiter>")
          | (?<string>(?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*")
          | (?<character>(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*')
          | (?<line>//[^\n]*)
          | (?<block>/\*.*?(?:\*/|\z))
          | (?<word>[A-Za-z_]\w*)
          | (?<number>\.?\d(?:[eEpP][+-]|'(?=\w)|[\w.])*)
        }gsx) {
        next if defined $+{word} || defined $+{number};
        my ($start, $length) = ($-[0], $+[0] - $-[0]);
        my $blank = substr($text, $start, $length) =~ tr/\n/ /cr;
        if (defined $+{string}) {
            my $open = index(substr($text, $start, $length), '"');
            $strings{$start + $open} = substr($text, $start + $open + 1, $length - $open - 2);
            substr($blank, $open, 1) = '"';
            substr($blank, -1, 1) = '"';
        }
        substr($clean, $start, $length) = $blank;
    }
    return ($clean, \%strings, \@lineStarts);
}

sub lineAt {
    my ($lineStarts, $offset) = @_;
    my ($low, $high) = (0, $#$lineStarts);
    while ($low < $high) {
        my $middle = int(($low + $high + 1) / 2);
        if ($lineStarts->[$middle] <= $offset) { $low = $middle; } else { $high = $middle - 1; }
    }
    return $low + 1;
}

# ---- The include graph -----------------------------------------------------------------------

# The language's own headers a layered file may include: all but those that reach the machine
# (<thread>, <filesystem>, <fstream>, <iostream>, <csignal>, <csetjmp>, <ctime>, <clocale>,
# <locale>, <random>, <stacktrace>, <syncstream>) or wait on the host's clock (<mutex>,
# <shared_mutex>, <condition_variable>, <future>, <semaphore>, <latch>, <barrier>, <stop_token>).
# <chrono> is here for its durations; its clocks are named by the machine check.
my %languageHeader = map { $_ => 1 } qw(
    algorithm any array atomic bit bitset cassert cctype cerrno cfenv cfloat charconv cinttypes
    chrono climits cmath compare complex concepts coroutine cstdarg cstddef cstdint cstdio cstdlib
    cstring cuchar cwchar cwctype deque exception expected format forward_list functional
    initializer_list iomanip ios iosfwd istream iterator limits list map memory memory_resource new
    numbers numeric optional ostream queue ranges ratio regex scoped_allocator set source_location
    span sstream stack stdexcept string string_view system_error tuple type_traits typeindex
    typeinfo unordered_map unordered_set utility valarray variant vector version
    assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h math.h stdarg.h stddef.h stdint.h
    stdio.h stdlib.h string.h uchar.h wchar.h wctype.h);

sub normalise {
    my @parts;
    for my $part (split m{/}, shift) {
        next if $part eq '.' || $part eq '';
        if ($part eq '..') { return undef unless @parts; pop @parts; next; }
        push @parts, $part;
    }
    return join '/', @parts;
}

sub checkInclude {
    my ($file, $folder, $line, $quoted, $name) = @_;
    my @candidates = $quoted ? (dirOf($file) . "/$name", $name) : ($name);
    my $target;
    for my $candidate (@candidates) {
        my $path = normalise($candidate);
        if (defined $path && -f $path) { $target = $path; last; }
    }
    my $shown = $quoted ? "\"$name\"" : "<$name>";
    if (defined $target) {
        my $targetFolder = folderOf($target);
        $used{$folder}{$targetFolder} = 1 if defined $targetFolder;
        if (!defined $targetFolder) {
            offence("$file:$line: includes $shown, which lies in no folder of the layer list");
        } elsif ($targetFolder ne $folder && !$allowed{$folder}{$targetFolder} && !$open{$folder}) {
            offence("$file:$line: ", shownFolder($folder), ' may not include ',
                    shownFolder($targetFolder), " ($shown): not in the list of $architecture");
        }
        if (!$checked{$target} && defined $targetFolder && !$open{$targetFolder}) {
            $checked{$target} = 1;
            push @files, $target;
        }
        return;
    }
    # A header the configure step writes from cmake/NAME.in.
    return if $quoted && $name !~ m{/} && -f "cmake/$name.in";
    # Anything else is the system's, whatever the quotes.
    if (isLayered($folder) && !$languageHeader{$name}) {
        offence("$file:$line: includes $shown, a header only a host may include");
    }
}

# ---- The machine -----------------------------------------------------------------------------

# Calls of the system, of SDL and of the page whose names mean nothing else here: an offence however
# they are qualified (none, "::", "std::") and wherever they are named (called, taken by address,
# in parentheses); only a member of that name is the console's own.
my $systemCall = join '|', qw(
    unlink unlinkat opendir fdopendir readdir closedir scandir statvfs fstatvfs fstat lstat fstatat
    execl execle execlp execv execve execvp execvpe fexecve posix_spawn posix_spawnp fork vfork
    clone waitpid waitid wait3 wait4 system popen pclose getenv secure_getenv setenv unsetenv
    putenv clearenv sigaction sigprocmask sigemptyset sigfillset sigaddset sigdelset sigsuspend
    sigwait sigtimedwait sigqueue signalfd sigsetjmp siglongjmp setjmp longjmp tcgetattr tcsetattr
    tcdrain tcflush tcsetpgrp tcgetpgrp cfmakeraw cfsetispeed cfsetospeed ioctl ppoll pselect
    epoll_create epoll_create1 epoll_ctl epoll_wait eventfd timerfd_create inotify_init pipe2 dup2
    dup3 isatty ttyname ptsname grantpt unlockpt posix_openpt openpty forkpty login_tty _exit
    mkdtemp mkstemp mkfifo tmpfile tmpnam fopen freopen fdopen getpid getppid getsid setsid setpgid
    getpgrp getuid geteuid getgid getegid dlopen dlsym dlclose clock_gettime clock_nanosleep
    gettimeofday nanosleep usleep localtime localtime_r gmtime gmtime_r mktime tzset ctime asctime
    timespec_get setlocale setitimer getitimer timer_create mmap munmap mprotect fcntl lseek pread
    pwrite chdir fchdir getcwd rmdir mkdir readlink symlink realpath chmod fchmod chown umask
    ftruncate fsync syscall socket sysconf getrlimit setrlimit
    sched_yield prctl ptrace uname gethostname getpwnam getpwuid shm_open sem_open mq_open);
my $systemFamily = qr/(?:pthread|SDL|emscripten|EM)_\w+/;
# Names that are also the console's own operations: offences only as the global or std:: ones,
# named anywhere; std::remove unless called with the algorithm's three arguments.
my $globalCall = join '|', qw(
    open read write close stat access poll select pipe signal raise kill dup sleep alarm pause
    rename remove time clock wait link truncate connect bind listen accept);
my $stdCall = qr/^(?:signal|raise|rename|remove|time|clock)$/;
# Names of the language's own that reach the machine.
my $machineName = qr/\bstd\s*::\s*(?:filesystem|this_thread|thread|jthread|async)\b
                   |\b(?:system_clock|steady_clock|high_resolution_clock|file_clock|utc_clock
                        |tai_clock|gps_clock)\b/x;

# Words that may stand before a global "::name(" without qualifying it.
my %keyword = map { $_ => 1 } qw(
    return throw else do case new delete co_return co_yield co_await sizeof decltype noexcept not
    and or auto const constexpr static inline void int bool char long short unsigned signed double
    float);

# Whether the call whose "(" is at offset takes one argument.
sub oneArgument {
    my ($clean, $offset) = @_;
    my $depth = 0;
    for (my $at = $offset; $at < length $clean; ++$at) {
        my $c = substr($clean, $at, 1);
        if ($c =~ /[([{]/) { ++$depth; }
        elsif ($c =~ /[)\]}]/) { return 1 if --$depth == 0; }
        elsif ($c eq ',' && $depth == 1) { return 0; }
    }
    return 1;
}

sub checkMachine {
    my ($file, $clean, $lineStarts) = @_;
    my $report = sub {
        my ($offset, $what) = @_;
        offence("$file:", lineAt($lineStarts, $offset), ": $what: only a host touches the machine");
    };
    # The qualifier as written, "" for none; a keyword before a global "::" qualifies nothing.
    my $qualified = sub {
        my ($qualifier, $colons, $name) = @_;
        $qualifier = undef if defined $qualifier && $keyword{$qualifier};
        return (defined $qualifier ? "${qualifier}::" : defined $colons ? '::' : '') . $name;
    };
    my $unqualified = qr/(?<![\w.])(?<!->)/;
    my $qualifier = qr/(?:(?<qualifier>\w+)\s*)?(?<colons>::)\s*/;
    my $called = qr/(?<called>\s*\()?/;
    while ($clean =~ /$unqualified(?:$qualifier)?\b(?<name>$systemCall|$systemFamily)\b$called/g) {
        my ($start, $verb) = ($-[0], defined $+{called} ? 'calls' : 'names');
        $report->($start, "$verb " . $qualified->($+{qualifier}, $+{colons}, $+{name}));
    }
    while ($clean =~ /$unqualified$qualifier(?<name>$globalCall)\b$called/g) {
        my ($start, $name, $paren, $verb) =
            ($-[0], $+{name}, $+[0] - 1, defined $+{called} ? 'calls' : 'names');
        my $call = $qualified->($+{qualifier}, $+{colons}, $name);
        next unless $call eq "::$name" || ($call eq "std::$name" && $name =~ $stdCall);
        next if $call eq 'std::remove' && $verb eq 'calls' && !oneArgument($clean, $paren);
        $report->($start, "$verb $call");
    }
    while ($clean =~ /$machineName/g) {
        my ($start, $name) = ($-[0], $&);
        $report->($start, 'names ' . ($name =~ s/\s+//gr));
    }
    while ($clean =~ /\b(?:asm|__asm|__asm__)\b/g) {
        $report->($-[0], 'holds machine code');
    }
    while ($clean =~ /\bextern\s*"/g) {
        $report->($-[0], 'declares functions of another language');
    }
}

# ---- Every file ------------------------------------------------------------------------------

while (my $file = shift @files) {
    my $folder = folderOf($file);
    my ($clean, $strings, $lineStarts) = readSource($file);
    my $include = qr/^[ \t]*(?:#|%:)[ \t]*(?:include|include_next|import)\b[ \t]*(?<rest>[^\n]*)/m;
    while ($clean =~ /$include/g) {
        my ($restAt, $rest) = ($-[1], $+{rest});
        my $line = lineAt($lineStarts, $-[0]);
        if ($rest =~ /^"/) {
            checkInclude($file, $folder, $line, 1, $strings->{$restAt} // '');
        } elsif ($rest =~ /^<([^>\n]*)>/) {
            checkInclude($file, $folder, $line, 0, $1);
        } else {
            offence("$file:$line: includes through a macro ($rest), which the layer check cannot ",
                    "follow: name the header");
        }
    }
    checkMachine($file, $clean, $lineStarts) if isLayered($folder);
}

# The list is the tree's graph: an edge no include takes is one to take out, lest it let one in.
for my $edge (@drawnEdges) {
    my ($from, $to) = @$edge;
    next if $used{$from}{$to};
    offence("$architecture: ", shownFolder($from), ' -> ', shownFolder($to),
            ' is in the layer list, but no include takes it: take it out');
}

# By file, then by line.
my $place = sub { my ($file, $line) = $_[0] =~ /^([^:]*):(\d*)/; ($file, $line || 0) };
print "$_\n" for sort {
    my @a = $place->($a);
    my @b = $place->($b);
    $a[0] cmp $b[0] || $a[1] <=> $b[1]
} @offences;
if (@offences) {
    print STDERR "layer check failed: includes follow the layer list of $architecture, and host ",
                 "calls belong under console/host/\n";
    exit 1;
}
exit 0;
