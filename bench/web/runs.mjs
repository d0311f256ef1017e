#!/usr/bin/env node
// The page's memory over many runs: the page opened from its file, each run taken to the menu
// and ended by Esc, then "Run again"; after the first run, half way and after the last, the whole
// heap collected: the WebAssembly memories still alive (watched through weak references), the
// JavaScript heap in use, and the resident memory of the page's renderer process. After a
// build with tests (build-web/web-tests holds Playwright):
//     bench/web/runs.mjs [build-web] [runs, 61]          about ten seconds
// NPP_WEB_PAGE names another page to measure, an older build's say. With NPP_NO_DATA_FETCH=1
// the runtime reads the program from its data: URL itself instead of fetching it, as it does
// where fetch fails: DevTools (Playwright's driving of the page included) keeps the body of
// every fetch, about 0.4 MB a run.
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { execFileSync } from 'node:child_process';

const build = resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 61);
const pagePath = process.env.NPP_WEB_PAGE || join(build, 'npp-mnemo.html');
const { chromium } = await import(pathToFileURL(join(build, 'web-tests', 'node_modules', 'playwright-core', 'index.mjs')));
const executablePath = process.env.NPP_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const browser = await chromium.launch({ executablePath, args: flags });
const context = await browser.newContext({ viewport: { width: 1000, height: 760 } });
const page = await context.newPage();
await page.addInitScript((noDataFetch) => {
  if (noDataFetch) {
    const fetch = window.fetch;
    window.fetch = (url, options) => (String(url).startsWith('data:')
      ? Promise.reject(new TypeError('not fetched')) : fetch(url, options));
  }
  window.nppMemories = [];
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = async function (...args) {
    const result = await instantiate.apply(this, args);
    for (const v of Object.values((result.instance || result).exports))
      if (v instanceof WebAssembly.Memory) window.nppMemories.push(new WeakRef(v));
    return result;
  };
}, process.env.NPP_NO_DATA_FETCH === '1');
const cdp = await context.newCDPSession(page);
const system = await browser.newBrowserCDPSession();
await page.goto(pathToFileURL(pagePath).href);

const mb = (bytes) => `${(bytes / 1e6).toFixed(1)} MB`;
const resident = (pid) => Number(/VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) * 1024;
const renderers = async () => (await system.send('SystemInfo.getProcessInfo')).processInfo
  .filter((p) => p.type === 'renderer').map((p) => ({ pid: p.id, resident: resident(p.id) }));

// The page's renderer among the browser's: the one that grows when the page fills 64 MB.
const before = await renderers();
await page.evaluate(() => { window.nppProbe = new Uint8Array(64e6).fill(1); });
const grown = (await renderers()).map((r) => ({ ...r,
  by: r.resident - (before.find((b) => b.pid === r.pid)?.resident ?? r.resident) }));
const pagePid = grown.reduce((a, b) => (b.by > a.by ? b : a)).pid;
await page.evaluate(() => { delete window.nppProbe; });

async function measure() {
  await cdp.send('HeapProfiler.collectGarbage');
  const memories = await page.evaluate(() => {
    const alive = window.nppMemories.map((r) => r.deref()).filter((m) => m !== undefined);
    return { count: alive.length, bytes: alive.reduce((sum, m) => sum + m.buffer.byteLength, 0) };
  });
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  return `${memories.count} WebAssembly memories alive (${mb(memories.bytes)}), JavaScript heap ${mb(usedSize)}, the page's renderer resident ${mb(resident(pagePid))}`;
}

const rows = [];
const at = new Set([1, Math.ceil(runs / 2), runs]);
for (let run = 1; run <= runs; ++run) {
  if (run > 1) await page.locator('#again').click();
  await page.waitForFunction(() => window.nppRun.calledRun && !window.nppRun.ended);
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.nppRun.nppDisplay.width === 640);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.nppRun.ended);
  if (at.has(run)) rows.push([`after ${run} run${run === 1 ? '' : 's'}`, await measure()]);
}
await browser.close();
for (const [what, value] of rows) console.log(`| ${what} | ${value} |`);
