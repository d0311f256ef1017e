#!/usr/bin/env node
// Figures of the page in Debian's Chromium: its size, the time from opening it to its first
// frame, the CPU share of the page's main thread (the browser's own TaskDuration, through the
// DevTools protocol) and of the whole browser (its processes' times in /proc) while waiting for
// a key and over an animation pass, and the pass's real length against its 34,850 ms of delays. After a build with tests (build-web/web-tests holds
// Playwright):
//     bench/web/measure.mjs [build-web]          about 3 minutes
import { statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { execFileSync } from 'node:child_process';
import { descendantCpu } from './processes.mjs';

const build = resolve(process.argv[2] || 'build-web');
const pagePath = join(build, 'npp-mnemo.html');
const { chromium } = await import(pathToFileURL(join(build, 'web-tests', 'node_modules', 'playwright-core', 'index.mjs')));
const executablePath = process.env.NPP_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const browser = await chromium.launch({ executablePath, args: flags });

const recordPuts = () => {
  window.puts = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    window.puts.push({ t: performance.now(), area: args[5] * args[6] });
    return put.apply(this, args);
  };
};

async function open() {
  const context = await browser.newContext({ viewport: { width: 1000, height: 760 } });
  const page = await context.newPage();
  await page.addInitScript(recordPuts);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForFunction(() => window.puts.length > 0);
  return { page, cdp, context };
}

async function busy(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
  return { task: m.TaskDuration, t: m.Timestamp };
}

// The CPU time of each of the browser's processes, in seconds: the whole browser's cost, where
// the page's main thread is one part.
const browserCpu = descendantCpu;

// The CPU share over what `during` does: the page's main thread's, and the whole browser's
// (the processes alive throughout).
async function share(cdp, during) {
  const a = await busy(cdp), cpuA = browserCpu();
  await during();
  const b = await busy(cdp), cpuB = browserCpu();
  let all = 0;
  for (const pid in cpuB) if (pid in cpuA) all += cpuB[pid] - cpuA[pid];
  return { share: (b.task - a.task) / (b.t - a.t), all: all / (b.t - a.t), seconds: b.t - a.t };
}

const pct = (x) => (x * 100).toFixed(2) + ' %';
const pcts = (s) => `${pct(s.share)} (the whole browser: ${pct(s.all)})`;
// The canvas's own size and the size it is shown at.
const canvasSize = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
  return `${c.width} x ${c.height}, shown at ${Math.round(r.width)} x ${Math.round(r.height)}`;
});
const rows = [];
rows.push(['page size', `${statSync(pagePath).size.toLocaleString('en')} bytes`]);

for (let run = 1; run <= 2; ++run) {
  const { page, cdp, context } = await open();
  const first = await page.evaluate(() => window.puts[0].t);
  rows.push([`run ${run}: opening to the first frame (title page)`, `${first.toFixed(0)} ms`]);
  if (run === 1) rows.push(['the canvas in the 1000 x 760 viewport, text mode', await canvasSize(page)]);
  const text = await share(cdp, () => page.waitForTimeout(20000));
  rows.push([`run ${run}: CPU share waiting for a key, text mode (title page: cursor and blink), ${text.seconds.toFixed(0)} s`, pcts(text)]);
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.nppRun.nppDisplay.width === 640);
  await page.waitForTimeout(500);
  if (run === 1) rows.push(['the canvas in the 1000 x 760 viewport, graphics mode', await canvasSize(page)]);
  const menu = await share(cdp, () => page.waitForTimeout(20000));
  rows.push([`run ${run}: CPU share waiting for a key, graphics mode (menu), ${menu.seconds.toFixed(0)} s`, pcts(menu)]);
  await page.evaluate(() => { window.puts = []; });
  const before = await page.evaluate(() => ({ ...window.nppRun.nppDisplay.overshoot }));
  let length = 0;
  const pass = await share(cdp, async () => {
    await page.keyboard.press('Enter');
    await page.waitForTimeout(1000);
    await page.keyboard.press('x');
    await page.waitForFunction(() => window.puts.filter((p) => p.area > 200000).length >= 2, null, { polling: 1000, timeout: 60000 });
    const whole = await page.evaluate(() => window.puts.filter((p) => p.area > 200000).map((p) => p.t));
    length = whole[1] - whole[0];
  });
  rows.push([`run ${run}: CPU share over a whole pass (the diagram's and the menu's drawing included)`, pcts(pass)]);
  rows.push([`run ${run}: real length of a pass, against its 34,850 ms of delays`,
    `${length.toFixed(0)} ms (${(length / 34850 * 100 - 100).toFixed(2)} %)`]);
  const after = await page.evaluate(() => window.nppRun.nppDisplay.overshoot);
  const delays = after.count - before.count;
  rows.push([`run ${run}: overshoot per delay (${delays} delays)`,
    `${((after.totalMs - before.totalMs) / delays).toFixed(3)} ms`]);
  await context.close();
}
// The browser's own cost of such turns: a page without the program that draws the same canvas
// the same way, at the cursor's turns (every 16 frames of 70 Hz): 1440 x 800, desynchronized and
// opaque, shown at 929 x 697, one cell's two lines of 2 x 2 blocks put at each turn, from a
// timer.
{
  const context = await browser.newContext({ viewport: { width: 1000, height: 760 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
  await page.setContent(`<body style="margin:0;background:#000"><canvas id="c" width="1440" height="800"
    style="width:929px;height:697px"></canvas><script>
    const ctx = document.getElementById('c').getContext('2d', { desynchronized: true, alpha: false });
    const img = new ImageData(18, 4);
    let on = false;
    const turn = () => setTimeout(() => {
      on = !on;
      for (let i = 0; i < img.data.length; i += 4) { img.data[i] = on ? 170 : 0; img.data[i + 3] = 255; }
      ctx.putImageData(img, 720, 788);
      turn();
    }, 16 * 1000 / 70);
    turn();
  </script></body>`);
  await page.waitForTimeout(1000);
  const floor = await share(cdp, () => page.waitForTimeout(20000));
  rows.push(['for comparison, the browser alone: one cell of the same canvas put at each cursor turn, 20 s', pcts(floor)]);
  await context.close();
}
await browser.close();
for (const [what, value] of rows) console.log(`| ${what} | ${value} |`);
