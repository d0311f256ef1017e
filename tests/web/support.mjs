// What the page's tests share: the browser, the page opened from a file or a local server, the
// canvas read back, and the headless display's screens of the same moments to compare with.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';

const need = (name) => {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set (the tests are run by ctest)`);
  return v;
};
export const pagePath = need('NPP_WEB_PAGE');
const nativeProgram = need('NPP_NATIVE_PROGRAM');
const nativeRunDir = need('NPP_NATIVE_RUN_DIR');
const chromiumPath = need('NPP_CHROMIUM');
const nodeModules = need('NPP_NODE_MODULES');

// The browser contexts of a laptop and of a phone (Playwright's options).
export const laptop = { viewport: { width: 1366, height: 768 } };
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

export const chromiumFlags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export async function launch() {
  const { chromium } = await import(pathToFileURL(join(nodeModules, 'playwright-core', 'index.mjs')));
  return chromium.launch({ executablePath: chromiumPath, args: chromiumFlags });
}

// Serves the page alone on 127.0.0.1, on a free port.
export async function serve() {
  const body = readFileSync(pagePath);
  const server = createServer((req, res) => {
    if (req.url === '/' || req.url === '/npp-mnemo.html') {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      res.end(body);
    } else {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/npp-mnemo.html`,
    close: () => new Promise((resolve) => server.close(resolve)) };
}

export const fileUrl = () => pathToFileURL(pagePath).href;

// A new page that records what goes wrong in it. With ownClock the program runs on the page's
// own clock, which moves only in its delays and stops where the test says; context: the
// browser context's options (Playwright's viewport, deviceScaleFactor, hasTouch, isMobile), a
// 1000 x 760 desktop unless told. The English panel, shown at a first visit, is hidden as a
// visitor who hid it finds it, unless english: the page as a first visit finds it.
export async function openPage(browser, url, { ownClock = false, context: options = {}, english = false } = {}) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 760 }, ...options });
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    // The tests' own reads of the canvas draw Chromium's advice on frequent reads.
    if (m.text().startsWith('Canvas2D: Multiple readback operations')) return;
    if (m.type() === 'error' || m.type() === 'warning') page.problems.push(`console: ${m.text()}`);
  });
  if (ownClock) await page.addInitScript(() => { window.nppOwnClock = true; });
  if (!english) {
    await page.addInitScript(() => {
      if (localStorage.getItem('npp-mnemo-english') === null) localStorage.setItem('npp-mnemo-english', 'hidden');
    });
  }
  await page.goto(url);
  return page;
}

// Nothing went wrong in the page.
export const noProblems = (page) => assert.deepEqual(page.problems, [], 'the page reported problems');

// The page's own clock: where the program halts.
export const halts = (page) => page.evaluate(() => window.nppClock.halts());
export const afterHalt = (page, n) => page.evaluate((n) => window.nppClock.afterHalt(n), n);
export const runTo = (page, ms) => page.evaluate((ms) => window.nppClock.runTo(ms), ms);
export async function firstHalt(page) {
  await page.waitForFunction(() => window.nppClock && window.nppClock.halts() > 0);
}
// Does something that types into the program and resolves once it has taken it and halts
// again, with the clock where it halts.
export async function settle(page, action) {
  const n = await halts(page);
  await action();
  return afterHalt(page, n);
}
// Presses keys and resolves once the program has taken them all and halts again.
export const pressAndSettle = (page, keys) => settle(page, async () => {
  for (const k of keys) await page.keyboard.press(k);
});

// On the page's own clock: the run's exit status, once it has ended.
export async function endStatus(page) {
  await page.waitForFunction(() => window.nppEnded !== undefined);
  return page.evaluate(() => window.nppEnded);
}
// The bar's Run again, after a run on the page's own clock has ended: the new run halts at its
// start.
export async function runAgain(page) {
  await page.evaluate(() => { window.nppEnded = undefined; });
  await page.locator('#again').click();
  await firstHalt(page);
}

// The screen as the canvas shows it, as RGB bytes at the screen's own size: the canvas holds
// each pixel as a block of nx x ny (nppDisplay.nx, ny), read at its middle. A block that is not
// one colour throughout is an error of its own: the canvas would not show the screen crisply.
export async function canvasImage(page) {
  const { width, height, data, mixed } = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const { nx, ny } = window.nppRun.nppDisplay;
    const width = c.width / nx, height = c.height / ny;
    const px = new Uint32Array(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer);
    const rgb = new Uint8Array(width * height * 3);
    let mixed = 0;
    for (let y = 0, j = 0; y < height; ++y)
      for (let x = 0; x < width; ++x, j += 3) {
        const middle = px[(y * ny + (ny >> 1)) * c.width + x * nx + (nx >> 1)];
        rgb[j] = middle & 255;
        rgb[j + 1] = (middle >> 8) & 255;
        rgb[j + 2] = (middle >> 16) & 255;
        for (let by = 0; by < ny; ++by)
          for (let bx = 0; bx < nx; ++bx)
            if (px[(y * ny + by) * c.width + x * nx + bx] !== middle) ++mixed;
      }
    let s = '';
    for (let i = 0; i < rgb.length; i += 0x8000) s += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
    return { width, height, data: btoa(s), mixed };
  });
  if (mixed) throw new Error(`${mixed} pixels of the canvas differ from their block's middle`);
  return { width, height, rgb: Buffer.from(data, 'base64') };
}

// On the real clock: the canvas shows the screen expected within 5 s.
export async function sameSoon(page, expected, what) {
  let d = 'not compared';
  for (const start = Date.now(); Date.now() - start < 5000;) {
    d = difference(await canvasImage(page), expected);
    if (d === null) break;
    await page.waitForTimeout(100);
  }
  assert.equal(d, null, `${what}: ${d}`);
}

// Where a point of the 640 x 480 screen is on the page, through the canvas's box as laid out.
export async function onPage(page, x, y) {
  const box = await page.locator('canvas').evaluate((c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left + c.clientLeft, top: r.top + c.clientTop, width: c.clientWidth, height: c.clientHeight };
  });
  return { x: box.left + (x + 0.5) * box.width / 640, y: box.top + (y + 0.5) * box.height / 480 };
}

// The boxes of the page's parts, in CSS pixels: the canvas, the picture's place (#screen), the
// touch keys, the bar, the English panel, and the viewport; null for a part hidden.
export const boxes = (page) => page.evaluate(() => {
  const box = (id) => {
    const e = document.getElementById(id);
    const r = e.getBoundingClientRect();
    return e.hidden ? null : { x: r.x, y: r.y, width: r.width, height: r.height,
      right: r.right, bottom: r.bottom };
  };
  return { canvas: box('canvas'), place: box('screen'), keys: box('keys'), bar: box('bar'),
    english: box('english'), viewport: { width: innerWidth, height: innerHeight } };
});

// An 8-bit RGB PNG, as the platform writes them: a file's path, or its bytes.
export function readPng(path) {
  const file = Buffer.isBuffer(path) ? path : readFileSync(path);
  let at = 8, width = 0, height = 0, channels = 3;
  const idat = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const data = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[data[9]];
      if (data[8] !== 8 || !channels || data[12] !== 0)
        throw new Error(`${path}: not an 8-bit RGB or RGBA PNG without interlace`);
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const n = channels, stride = width * n;
  const px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= n ? px[y * stride + x - n] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= n && y > 0 ? px[(y - 1) * stride + x - n] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = v & 255;
    }
  }
  if (n === 3) return { width, height, rgb: px };
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) px.copy(rgb, i * 3, i * 4, i * 4 + 3);
  return { width, height, rgb };
}

// Where two screens first differ, or null when they are the same.
export function difference(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height)
    return `size ${actual.width} x ${actual.height}, expected ${expected.width} x ${expected.height}`;
  let count = 0, first = -1;
  for (let i = 0; i < actual.rgb.length; i += 3)
    if (actual.rgb[i] !== expected.rgb[i] || actual.rgb[i + 1] !== expected.rgb[i + 1] ||
        actual.rgb[i + 2] !== expected.rgb[i + 2]) {
      if (first < 0) first = i / 3;
      ++count;
    }
  if (count === 0) return null;
  const hex = (img, i) => [...img.rgb.subarray(i * 3, i * 3 + 3)].map((v) => v.toString(16).padStart(2, '0')).join('');
  return `${count} pixels differ, the first at (${first % actual.width}, ${Math.floor(first / actual.width)}): ` +
    `#${hex(actual, first)}, expected #${hex(expected, first)}`;
}

// Fails unless the two screens are the same, saying where they first differ.
export function assertSame(actual, expected, what) {
  const d = difference(actual, expected);
  assert.equal(d, null, `${what}: ${d}`);
}

// Runs the native program headless with the key list; gives its shots by name.
export const headlessShots = (keys) => headlessOutputs(keys, /shot:([^,\s]+)\.png/g, readPng);
// The same for its dumps (dump:NAME.txt), as text.
export const headlessDumps = (keys) =>
  headlessOutputs(keys, /dump:([^,\s]+)\.txt/g, (path) => readFileSync(path, 'utf8'));

// A key list's outputs, read the first time it is run: the same keys give the same screens.
const headlessRuns = new Map();

function headlessOutputs(keys, pattern, read) {
  const known = `${pattern.source}\n${keys}`;
  if (!headlessRuns.has(known)) headlessRuns.set(known, runHeadless(keys, pattern, read));
  return headlessRuns.get(known);
}

function runHeadless(keys, pattern, read) {
  const dir = mkdtempSync(join(tmpdir(), 'npp-web-'));
  try {
    for (const f of ['vga.drv', '191.bmp', '58.bmp']) copyFileSync(join(nativeRunDir, f), join(dir, f));
    execFileSync(nativeProgram, ['--headless', '--keys', keys], { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
    const outputs = {};
    for (const m of keys.matchAll(pattern)) outputs[m[1]] = read(join(dir, m[0].slice(m[0].indexOf(':') + 1)));
    return outputs;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
