// The processes this script started, and theirs, as /proc has them: what the benchmarks of the
// page count as the browser's cost.
import { readdirSync, readFileSync } from 'node:fs';

// Each of them, by pid, with its CPU time (user + system) in seconds.
export function descendantCpu() {
  const parent = {}, times = {};
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
      parent[pid] = fields[1];
      times[pid] = (Number(fields[11]) + Number(fields[12])) / 100; // utime + stime, in ticks
    } catch {} // gone meanwhile
  }
  const ours = new Set([String(process.pid)]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, of] of Object.entries(parent))
      if (ours.has(of) && !ours.has(pid)) {
        ours.add(pid);
        grown = true;
      }
  }
  ours.delete(String(process.pid));
  return Object.fromEntries([...ours].map((pid) => [pid, times[pid]]));
}
