// What a browser and all of its child processes use, read from /proc: CPU time (the scheduler's
// nanoseconds, not the stat file's 10 ms ticks, which over a few seconds summed across dozens of
// threads are mostly rounding) and context switches, by thread, each thread named by its process's kind (the browser, a renderer, the GPU
// process, a utility by its service) and its own name. The page's benchmark sums it over a
// measured period and breaks it down to see where a settled page's cost goes.
import { readFileSync, readdirSync } from 'node:fs';

const NsPerSecond = 1e9;

function read(path) {
    try {
        return readFileSync(path, 'utf8');
    } catch {
        // gone meanwhile
        return null;
    }
}

// The fields of a stat line after the command's name (which may hold spaces and brackets).
function statFields(stat) {
    return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
}

// The process's kind from its command line: --type and, for a utility, its service.
function kindOf(pid) {
    const line = read(`/proc/${pid}/cmdline`);
    if (line === null) return 'gone';
    // Chromium's children rewrite their command line as one string, its arguments split by spaces.
    const args = line.split(/[\0 ]/);
    const value = (name) => args.find((arg) => arg.startsWith(`--${name}=`))?.slice(name.length + 3);
    const type = value('type');
    if (type === undefined) return 'browser';
    if (type === 'utility') return `utility:${(value('utility-sub-type') ?? '?').split('.').pop()}`;
    if (type === 'renderer' && args.includes('--extension-process')) return 'renderer:extension';
    return type;
}

// Every thread of the browser and its descendants: a Map from `pid/tid` to its kind, name, CPU
// seconds and context switches so far.
export function browserThreads(rootPid) {
    const parents = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        const stat = read(`/proc/${entry}/stat`);
        if (stat !== null) parents.set(Number(entry), Number(statFields(stat)[1]));
    }
    const threads = new Map();
    for (const pid of parents.keys()) {
        let p = pid;
        while (p > 1 && p !== rootPid) p = parents.get(p) ?? 0;
        if (p !== rootPid) continue;
        const kind = kindOf(pid);
        let tasks = [];
        try {
            tasks = readdirSync(`/proc/${pid}/task`);
        } catch {
            continue;
        }
        for (const tid of tasks) {
            const schedstat = read(`/proc/${pid}/task/${tid}/schedstat`);
            const status = read(`/proc/${pid}/task/${tid}/status`);
            if (schedstat === null || status === null) continue;
            let switches = 0;
            for (const match of status.matchAll(/^(?:non)?voluntary_ctxt_switches:\s+(\d+)$/gm)) {
                switches += Number(match[1]);
            }
            const name = (read(`/proc/${pid}/task/${tid}/comm`) ?? '?').trim();
            threads.set(`${pid}/${tid}`, {
                pid,
                kind,
                name,
                cpuSeconds: Number(schedstat.split(' ')[0]) / NsPerSecond,
                switches,
            });
        }
    }
    return threads;
}

// What each thread used between two readings (all of it for one started meanwhile; nothing for
// one that ended), summed by process kind and thread name: a Map from `kind thread` to
// { cpuSeconds, switches }.
export function usedBetween(before, after) {
    const used = new Map();
    for (const [key, now] of after) {
        const then = before.get(key) ?? { cpuSeconds: 0, switches: 0 };
        const name = `${now.kind} ${now.name}`;
        const sum = used.get(name) ?? { cpuSeconds: 0, switches: 0 };
        sum.cpuSeconds += now.cpuSeconds - then.cpuSeconds;
        sum.switches += now.switches - then.switches;
        used.set(name, sum);
    }
    return used;
}

// Adds one period's breakdown into a running one.
export function addInto(total, used) {
    for (const [name, { cpuSeconds, switches }] of used) {
        const sum = total.get(name) ?? { cpuSeconds: 0, switches: 0 };
        sum.cpuSeconds += cpuSeconds;
        sum.switches += switches;
        total.set(name, sum);
    }
}

export function totalOf(used) {
    let cpuSeconds = 0;
    let switches = 0;
    for (const value of used.values()) {
        cpuSeconds += value.cpuSeconds;
        switches += value.switches;
    }
    return { cpuSeconds, switches };
}
