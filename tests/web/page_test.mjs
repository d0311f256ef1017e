// The page in Debian's Chromium: it opens from a file and from a local server, shows what the
// headless display shows at the same moments pixel for pixel, takes every key in order, keeps
// the program's timing, saves its screen on F12, tells a flood of keys once, and runs again when
// asked, as often as asked, each finished run let go.
//
// Screens during the animation are compared on the page's own clock (the program halts where
// the test stops it, as the headless display's typist does); the keys and the timing are
// tested on the real clock as well.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  afterHalt, assertSame, boxes, canvasImage, endStatus, fileUrl, firstHalt, halts, headlessShots,
  laptop, launch, noProblems, onPage, openPage, pressAndSettle, readPng, runAgain, runTo, sameSoon,
  serve, settle,
} from './support.mjs';

let browser, server;
before(async () => {
  browser = await launch();
  server = await serve();
});
after(async () => {
  await server?.close();
  await browser?.close();
});

for (const [source, url] of [['file://', () => fileUrl()], ['a local HTTP server', () => server.url]]) {
  test(`from ${source}: one canvas at the screen's size, the title page first, the window's title`, async () => {
    const page = await openPage(browser, url(), { ownClock: true });
    await firstHalt(page);
    assert.equal(await page.title(), 'npp-mnemo');
    assert.equal(await page.locator('canvas').count(), 1);
    const expected = headlessShots('shot:title.png').title;
    assertSame(await canvasImage(page), expected, 'title page');
    // The canvas is shown at 4:3 as high as the page above the bar, the bar under it.
    const { canvas, place, bar, viewport } = await boxes(page);
    assert.equal(bar.bottom, viewport.height);
    assert.equal(place.bottom, bar.y);
    assert.ok(Math.abs(canvas.height - place.height) <= 1, `${canvas.height} high in ${place.height}`);
    assert.ok(Math.abs(canvas.width - canvas.height * 4 / 3) <= 1, `${canvas.width} x ${canvas.height}`);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
    noProblems(page);
    await page.context().close();
  });
}

test('every screen of a run is the headless display\'s at the same moment', async () => {
  // Moments of the animation pass, in ms from its start: the first step, steps of each
  // stretch, the sweep, and late in the pass; a key typed at 30 s ends it after the pass.
  const moments = [0, 150, 4321, 9150, 15150, 20150, 27000];
  let keys = 'shot:title,x,shot:menu,down,shot:down,up,shot:up,down,enter,shot:legend,' +
    'x,shot:menu-again,enter';
  let t = 0;
  for (const m of moments) {
    keys += `,wait:${m - t},shot:pass-${m}`;
    t = m;
  }
  keys += `,wait:${30000 - t},x,wait:6600,shot:after-pass,esc,shot:end`;
  const expected = headlessShots(keys.replace(/shot:([\w-]+)/g, 'shot:$1.png'));

  const page = await openPage(browser, fileUrl(), { ownClock: true });
  await firstHalt(page);
  const check = async (name) => assertSame(await canvasImage(page), expected[name], name);
  await check('title');
  await pressAndSettle(page, ['x']);
  await check('menu');
  await pressAndSettle(page, ['ArrowDown']);
  await check('down');
  await pressAndSettle(page, ['ArrowUp']);
  await check('up');
  await pressAndSettle(page, ['ArrowDown']);
  await pressAndSettle(page, ['Enter']);
  await check('legend');
  await pressAndSettle(page, ['x']);
  await check('menu-again');
  assert.equal(await pressAndSettle(page, ['Enter']), 0);
  for (const m of moments) {
    assert.equal(await runTo(page, m), m);
    await check(`pass-${m}`);
  }
  await runTo(page, 30000);
  await page.keyboard.press('x');
  assert.equal(await runTo(page, 36600), 36600);
  await check('after-pass');
  await page.keyboard.press('Escape');
  assert.equal(await endStatus(page), 0);
  await check('end');
  noProblems(page);
  await page.context().close();
});

test('twenty Downs typed at once move the markers as twenty Downs do headless', async () => {
  const expected = headlessShots('x,' + 'down,'.repeat(20) + 'shot:twenty.png').twenty;
  // All twenty in one task of the page, before the program has its turn again.
  const page = await openPage(browser, fileUrl(), { ownClock: true });
  await firstHalt(page);
  await pressAndSettle(page, ['x']);
  const n = await halts(page);
  const taken = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    let prevented = 0;
    for (let i = 0; i < 20; ++i) {
      const e = new KeyboardEvent('keydown', { key: 'ArrowDown', code: 'ArrowDown', bubbles: true, cancelable: true });
      canvas.dispatchEvent(e);
      if (e.defaultPrevented) ++prevented;
    }
    return prevented;
  });
  assert.equal(taken, 20, 'each Down is kept from the browser');
  // Keys that are not the program's stay with the browser.
  const left = await page.evaluate(() => ['Shift', 'Dead', '€', 'Unidentified'].filter((key) => {
    const e = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(e);
    return !e.defaultPrevented;
  }));
  assert.deepEqual(left, ['Shift', 'Dead', '€', 'Unidentified']);
  await afterHalt(page, n);
  assertSame(await canvasImage(page), expected, 'twenty synthetic Downs');
  noProblems(page);
  await page.context().close();

  // Typed by the browser's own input, on the real clock.
  const real = await openPage(browser, fileUrl());
  await real.waitForFunction(() => window.nppRun.nppDisplay.width === 720);
  await real.keyboard.press('x');
  await real.waitForFunction(() => window.nppRun.nppDisplay.width === 640);
  await Promise.all(Array.from({ length: 20 }, () => real.keyboard.press('ArrowDown')));
  await sameSoon(real, expected, 'twenty Downs on the real clock');
  noProblems(real);
  await real.context().close();
});

// A click, with the mouse as with a finger, is what the screen makes of it: on a page of text it
// goes on, on a menu item it opens it from whichever item is chosen (Up or Down to it, then
// Enter), and anywhere else it types nothing.
test('a click on a page of text goes on, a click on a menu item opens it, a click elsewhere does nothing', async () => {
  const shots = headlessShots('shot:title.png,x,shot:menu.png,down,shot:chosen-2.png,down,shot:chosen-3.png,' +
    'esc');
  const opened = headlessShots('x,enter,shot:diagram.png,esc');
  const legend = headlessShots('x,down,enter,shot:legend.png,x,shot:back.png,esc');
  const middle = (item) => [301, 147 + 100 * (item - 1)]; // of each item's bar
  // The item chosen (by Downs from the first), the item clicked, what it opens.
  const cases = [[1, 1, 'diagram'], [1, 2, 'legend'], [1, 3, 'end'], [2, 1, 'diagram'], [3, 2, 'legend'],
    [3, 1, 'diagram'], [2, 3, 'end']];
  for (const [chosen, item, opens] of cases) {
    const what = `item ${item} clicked with item ${chosen} chosen`;
    const page = await openPage(browser, fileUrl(), { ownClock: true, context: laptop });
    const click = async (x, y) => {
      const at = await onPage(page, x, y);
      await page.mouse.click(at.x, at.y);
    };
    await firstHalt(page);
    assertSame(await canvasImage(page), shots.title, 'the title page');
    await settle(page, () => click(320, 240));
    assertSame(await canvasImage(page), shots.menu, `${what}: the menu after a click on the title page`);
    // Off the items: the black corner, between two bars, beside a bar, the marker.
    for (const [x, y] of [[20, 460], [301, 197], [220, 147], [410, 140]]) await click(x, y);
    if (chosen > 1) await pressAndSettle(page, Array(chosen - 1).fill('ArrowDown'));
    assertSame(await canvasImage(page), chosen === 1 ? shots.menu : shots[`chosen-${chosen}`],
      `${what}: the clicks off the items typed nothing`);
    if (opens === 'end') {
      await click(...middle(item));
      assert.equal(await endStatus(page), 0, what);
    } else {
      await settle(page, () => click(...middle(item)));
      assertSame(await canvasImage(page), opens === 'diagram' ? opened.diagram : legend.legend, what);
    }
    if (opens === 'legend') {
      await settle(page, () => click(100, 100));
      assertSame(await canvasImage(page), legend.back, `${what}: the menu after a click on the legend`);
    }
    noProblems(page);
    await page.context().close();
  }
});

test('F12 saves the screen as shown, at its own size; the run can be run again', async () => {
  const expected = headlessShots('x,shot:menu.png').menu;
  const page = await openPage(browser, fileUrl(), { ownClock: true });
  await firstHalt(page);
  await pressAndSettle(page, ['x']);
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('F12')]);
  assert.match(download.suggestedFilename(), /^npp-mnemo-\d+\.png$/);
  assertSame(readPng(await download.path()), expected, 'the saved screen');
  assert.equal(await page.locator('#again').isVisible(), false);
  await page.keyboard.press('Escape');
  assert.equal(await endStatus(page), 0);
  assert.equal(await page.locator('#again').isVisible(), true);
  // Again: a new run from its title page.
  await runAgain(page);
  assertSame(await canvasImage(page), headlessShots('shot:title.png').title, 'title page again');
  assert.equal(await page.locator('#again').isVisible(), false);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  await pressAndSettle(page, ['x']);
  assertSame(await canvasImage(page), expected, 'menu of the second run');
  noProblems(page);
  await page.context().close();
});

test('a flood of keys is one warning in the console, with its count', async () => {
  // All typed in one task of the page, before the program has its turn again: the buffer keeps
  // 256 keys and drops the rest, which the program tells when it reads again. The first flood
  // waits on the title page; the second, Esc and 300 x's in the menu, ends the run with most of
  // it unread.
  const page = await openPage(browser, fileUrl(), { ownClock: true });
  await firstHalt(page);
  const type = (keys) => page.evaluate((keys) => {
    const canvas = document.getElementById('canvas');
    for (const key of keys)
      canvas.dispatchEvent(new KeyboardEvent('keydown', { key, code: key === 'x' ? 'KeyX' : key, bubbles: true, cancelable: true }));
  }, keys);
  const n = await halts(page);
  await type(Array(3000).fill('x'));
  await afterHalt(page, n);
  await type(['Escape', ...Array(300).fill('x')]);
  assert.equal(await endStatus(page), 0);
  assert.deepEqual(page.problems, [
    'console: npp-mnemo: keyboard buffer full (256 keys): 2744 keys dropped',
    'console: npp-mnemo: keyboard buffer full (256 keys): 45 keys dropped',
  ]);
  await page.context().close();
});

for (const [clock, ownClock] of [['its own clock', true], ['the real clock', false]]) {
  test(`on ${clock}, every finished run is let go: after 16 runs one module and one memory live`, async () => {
    // Each run's module and its WebAssembly memory watched through weak references; after a
    // collection of the whole heap, what is still there is what something holds. The page holds
    // the run in hand, and nothing else may: no run that ended, through its listeners, timers,
    // frames, message ports or promises. The page's listeners stay as many as in the first run.
    const page = await openPage(browser, fileUrl(), { ownClock });
    await page.addInitScript(() => {
      window.nppWatched = { memories: [], modules: [] };
      const instantiate = WebAssembly.instantiate;
      WebAssembly.instantiate = async function (...args) {
        const result = await instantiate.apply(this, args);
        for (const v of Object.values((result.instance || result).exports))
          if (v instanceof WebAssembly.Memory) window.nppWatched.memories.push(new WeakRef(v));
        return result;
      };
    });
    await page.reload();
    const cdp = await page.context().newCDPSession(page);
    const alive = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      return page.evaluate(() => Object.fromEntries(Object.entries(window.nppWatched)
        .map(([what, refs]) => [what, refs.filter((r) => r.deref() !== undefined).length])));
    };
    const listeners = async () => {
      let count = 0;
      for (const target of ['window', 'document', 'document.getElementById("canvas")']) {
        const { result } = await cdp.send('Runtime.evaluate', { expression: target });
        count += (await cdp.send('DOMDebugger.getEventListeners', { objectId: result.objectId })).listeners.length;
        await cdp.send('Runtime.releaseObject', { objectId: result.objectId });
      }
      return count;
    };
    const runs = 16;
    let first = 0;
    for (let run = 1; run <= runs; ++run) {
      if (run > 1) await page.locator('#again').click();
      // The run to the menu and out by Esc, the program's own end.
      await page.waitForFunction(() => window.nppRun.calledRun && !window.nppRun.ended);
      await page.evaluate(() => window.nppWatched.modules.push(new WeakRef(window.nppRun)));
      await page.keyboard.press('x');
      await page.waitForFunction(() => window.nppRun.nppDisplay.width === 640);
      if (run === 1) first = await listeners();
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => window.nppRun.ended);
    }
    assert.equal(await page.evaluate(() => window.nppWatched.memories.length), runs);
    assert.deepEqual(await alive(), { memories: 1, modules: 1 }, 'the runs still alive');
    assert.equal(await listeners(), first, 'listeners of the window, the document and the canvas');
    noProblems(page);
    await page.context().close();
  });
}

test('a pass keeps to its 34,850 ms of delays: never early, late only as the timers were', async () => {
  // The real moments of the canvas's updates: the first frame of the diagram and the first of
  // the menu after the pass, both nearly whole screens (the dashes are a few pixels), each with
  // the display's count of how late the browser's timers met its deadlines so far. How long a
  // pass takes on a machine is a figure (docs/figures.md); what holds on any machine is that
  // no delay ends early and that the time beyond the delays is the timers' own lateness, not
  // the display's: a wait that also waited for an animation frame would add 16 ms to each of
  // the pass's 404 delays.
  const page = await openPage(browser, fileUrl());
  await page.evaluate(() => {
    window.puts = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      window.puts.push({ t: performance.now(), w: args[5], h: args[6],
        late: window.nppRun.nppDisplay.overshoot.totalMs });
      return put.apply(this, args);
    };
  });
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.nppRun.nppDisplay.width === 640);
  await page.waitForTimeout(300);
  await page.evaluate(() => { window.puts = []; });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.puts.some((p) => p.w * p.h > 200000));
  await page.keyboard.press('x'); // ends the animation after this pass
  await page.waitForFunction(() => window.puts.filter((p) => p.w * p.h > 200000).length >= 2,
    null, { polling: 1000, timeout: 120000 });
  const [start, end] = await page.evaluate(() => window.puts.filter((p) => p.w * p.h > 200000));
  const length = end.t - start.t, late = end.late - start.late;
  // Each end is put at a present, which comes at most once a 1/60 s: up to a frame late.
  assert.ok(length >= 34850 - 17, `the pass took ${length.toFixed(1)} ms: shorter than its delays`);
  const unexplained = length - 34850 - late;
  assert.ok(unexplained <= 404 * 3 + 17,
    `the pass took ${length.toFixed(1)} ms, ${late.toFixed(1)} ms of it the timers' lateness`);
  console.log(`the pass took ${length.toFixed(1)} ms (${((length / 34850 - 1) * 100).toFixed(2)} %` +
    ` over its delays, ${late.toFixed(1)} ms of that the timers')`);
  noProblems(page);
  await page.context().close();
});

test('the Quick box: a key typed during the animation ends its pass at once, in the run in hand and the next', async () => {
  // Down typed at 1000 ms, during the step that ends at 1050. Without Quick the pass goes on;
  // ticked then, the step in hand is the pass's last and the menu reads Down at its end (1200);
  // a run started with the box ticked reads it at the end of its own step, 1050.
  const menu = headlessShots('x,down,shot:menu.png').menu;
  const pass = headlessShots('x,enter,wait:1100,shot:pass.png').pass;
  const page = await openPage(browser, fileUrl(), { ownClock: true });
  await firstHalt(page);
  const toDown = async () => {
    await pressAndSettle(page, ['x']);
    assert.equal(await pressAndSettle(page, ['Enter']), 0);
    assert.equal(await runTo(page, 1000), 1000);
    await page.keyboard.press('ArrowDown');
    assert.equal(await runTo(page, 1100), 1100);
  };
  await toDown();
  assertSame(await canvasImage(page), pass, 'without Quick, the pass at 1100 ms');
  await page.locator('#quick').check();
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  assert.equal(await runTo(page, 1300), 1300);
  assertSame(await canvasImage(page), menu, 'Quick ticked: the menu, item 2');
  await page.keyboard.press('Escape');
  assert.equal(await endStatus(page), 0);

  await runAgain(page);
  await toDown();
  assertSame(await canvasImage(page), menu, 'a run started with Quick ticked');
  noProblems(page);
  await page.context().close();
});
