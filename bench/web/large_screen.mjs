#!/usr/bin/env node
// The page on a large screen, at 1x and at 2x device pixels: the canvas's size, the pixels put
// into it, and the renderer's CPU share and memory (its processes' times and resident size in
// /proc) over 15 s of the animation, 1920 x 1080 CSS pixels either way. After a build with
// tests (build-web/web-tests holds Playwright):
//     bench/web/large_screen.mjs [page.html ...]          about 1 minute a page
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { execFileSync } from 'node:child_process';
import { descendantCpu } from './processes.mjs';

const pages = process.argv.slice(2).length ? process.argv.slice(2) : ['build-web/npp-mnemo.html'];
const { chromium } = await import(pathToFileURL(resolve('build-web/web-tests/node_modules/playwright-core/index.mjs')));
const executablePath = process.env.NPP_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// The renderers among this script's processes: pid, CPU seconds, resident MB.
function renderers() {
  const out = {};
  for (const [pid, cpu] of Object.entries(descendantCpu())) {
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, 'latin1').includes('--type=renderer')) continue;
      const rss = Number(readFileSync(`/proc/${pid}/status`, 'latin1').match(/VmRSS:\s+(\d+)/)[1]) / 1024;
      out[pid] = { cpu, rss };
    } catch {} // gone meanwhile
  }
  return out;
}

for (const path of pages) {
  for (const scale of [1, 2]) {
    const browser = await chromium.launch({ executablePath, args: flags });
    const context = await browser.newContext({ viewport: { width: 1920, height: 1080 }, deviceScaleFactor: scale });
    const page = await context.newPage();
    await page.addInitScript(() => {
      window.putArea = 0;
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        window.putArea += args[5] * args[6];
        return put.apply(this, args);
      };
    });
    await page.goto(pathToFileURL(resolve(path)).href);
    await page.waitForFunction(() => window.putArea > 0);
    const title = await page.evaluate(() => { const c = document.getElementById('canvas'); return `${c.width} x ${c.height}`; });
    await page.keyboard.press('x');
    await page.waitForTimeout(500);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(1000);
    const canvas = await page.evaluate(() => { const c = document.getElementById('canvas'); return `${c.width} x ${c.height}`; });
    const a = renderers(), areaA = await page.evaluate(() => window.putArea), t0 = Date.now();
    let rss = 0;
    while (Date.now() - t0 < 15000) {
      await page.waitForTimeout(500);
      rss = Math.max(rss, Object.values(renderers()).reduce((s, r) => s + r.rss, 0));
    }
    const b = renderers(), areaB = await page.evaluate(() => window.putArea), seconds = (Date.now() - t0) / 1000;
    let cpu = 0;
    for (const pid in b) if (pid in a) cpu += b[pid].cpu - a[pid].cpu;
    console.log(`${path}, ${scale}x: title page's canvas ${title}, the diagram's ${canvas}; ` +
      `${((areaB - areaA) / seconds / 1e6 * 34.85).toFixed(2)} million pixels put a pass; ` +
      `renderer CPU ${(cpu / seconds * 100).toFixed(1)} %, memory ${rss.toFixed(0)} MB at most`);
    await browser.close();
  }
}
