// The page for people on any screen: the picture as large as the page has room for at 4:3,
// crisp (each pixel of the screen a block of the canvas), following resizes, full screen and
// what the side area takes; the touch keys and taps of a phone; the keys reaching the program
// wherever the page was clicked; the bar's Save screen.
//
// The screens are compared with the headless display's at the same moments, on the page's own
// clock, as in page_test.mjs.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import {
  assertSame, boxes, canvasImage, endStatus, fileUrl, firstHalt, headlessShots, laptop, launch,
  noProblems, openPage, phone, pressAndSettle, readPng, sameSoon, settle,
} from './support.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const near = (actual, expected, what, within = 1) =>
  assert.ok(Math.abs(actual - expected) <= within, `${what}: ${actual}, expected ${expected}`);

const turned = { ...phone, viewport: { width: 844, height: 390 } };

// The canvas's size in its own pixels against its box: the smallest whole multiple of the
// screen's size that covers the box in device pixels, in each direction.
async function assertBlocks(page, what) {
  const { width, height, nx, ny, cssWidth, cssHeight, ratio } = await page.evaluate(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    const d = window.nppRun.nppDisplay;
    return { width: d.width, height: d.height, nx: c.width / d.width, ny: c.height / d.height,
      cssWidth: r.width, cssHeight: r.height, ratio: devicePixelRatio };
  });
  for (const [n, size, shown, axis] of [[nx, width, cssWidth * ratio, 'across'], [ny, height, cssHeight * ratio, 'down']]) {
    assert.ok(Number.isInteger(n) && n >= 1, `${what}: ${n} canvas pixels a screen pixel ${axis}`);
    assert.ok(n === 1 ? shown <= size + 1 : (n - 1) * size < shown && shown <= n * size + 1,
      `${what}: ${n} x ${size} canvas pixels shown in ${shown} device pixels ${axis}`);
  }
}

// The picture fits the place at 4:3 and fills the page's width, or its height above the bar, or
// its place one way or the other (fills: 'width', 'height', 'place'); nothing covers it.
function assertFits(b, fills, what) {
  const { canvas, place, bar, viewport } = b;
  near(canvas.width * 3, canvas.height * 4, `${what}: 4:3 (width x 3 against height x 4)`, 4);
  assert.ok(canvas.x >= place.x - 0.5 && canvas.right <= place.right + 0.5 &&
    canvas.y >= place.y - 0.5 && canvas.bottom <= place.bottom + 0.5, `${what}: the canvas outside its place`);
  assert.ok(bar.y >= canvas.bottom - 0.5 && bar.bottom <= viewport.height + 0.5, `${what}: the bar`);
  if (fills === 'width') near(canvas.width, viewport.width, `${what}: the canvas's width`);
  else if (fills === 'height') near(canvas.height, bar.y, `${what}: the canvas's height, all above the bar`);
  else assert.ok(Math.abs(canvas.width - place.width) <= 1 || Math.abs(canvas.height - place.height) <= 1,
    `${what}: ${canvas.width} x ${canvas.height} fills neither way of ${place.width} x ${place.height}`);
}

// The English panel (#english, in the side area) shown or hidden by its button.
const toggleEnglish = (page) => page.getByRole('button', { name: 'English', exact: true }).click();

const title = () => headlessShots('shot:title.png').title;
const menu = () => headlessShots('x,shot:menu.png').menu;

for (const { what, device, fills, keys } of [
  { what: 'a 1366 x 768 laptop', device: laptop, fills: 'height', keys: 'none' },
  { what: 'a 1000 x 760 desktop of twice the pixels', device: { viewport: { width: 1000, height: 760 }, deviceScaleFactor: 2 }, fills: 'height', keys: 'none' },
  { what: 'a 390 x 844 phone', device: phone, fills: 'width', keys: 'below' },
  { what: 'the phone turned, 844 x 390', device: turned, fills: 'height', keys: 'beside' },
]) {
  test(`on ${what} the picture fills the page at 4:3, each pixel a block; the keys ${keys === 'none' ? 'hidden' : keys}`, async () => {
    const page = await openPage(browser, fileUrl(), { ownClock: true, context: device });
    await firstHalt(page);
    const check = async (expected, mode) => {
      const b = await boxes(page);
      assertFits(b, fills, mode);
      if (keys === 'none') assert.equal(b.keys, null, 'the touch keys are shown');
      else if (keys === 'below') assert.ok(b.keys.y >= b.canvas.bottom - 0.5 && b.keys.bottom <= b.bar.y + 0.5, `${mode}: the keys not below the picture`);
      else assert.ok(b.keys.x >= b.canvas.right - 0.5 && b.keys.bottom <= b.bar.y + 0.5, `${mode}: the keys not beside the picture`);
      await assertBlocks(page, mode);
      assertSame(await canvasImage(page), expected, mode);
    };
    await check(title(), 'text mode');
    await pressAndSettle(page, ['x']);
    await check(menu(), 'graphics mode');
    noProblems(page);
    await page.context().close();
  });
}

test('the picture follows a resize, full screen, the keys shown and the English panel beside it', async () => {
  const page = await openPage(browser, fileUrl(), { ownClock: true, context: laptop });
  await firstHalt(page);
  await pressAndSettle(page, ['x']);
  const expected = menu();
  const settled = async (what, fills = 'height') => {
    // The layout follows within a frame or two of the change; a screen is drawn at once.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const b = await boxes(page);
    assertFits(b, fills, what);
    await assertBlocks(page, what);
    assertSame(await canvasImage(page), expected, what);
    return b;
  };
  await page.setViewportSize({ width: 800, height: 900 });
  await settled('800 x 900', 'width');
  await page.setViewportSize({ width: 1366, height: 768 });
  const before = await settled('back to 1366 x 768');

  // Full screen: the stage alone, the bar out of sight.
  await page.locator('#full').click();
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const whole = await boxes(page);
  near(whole.canvas.height, whole.viewport.height, 'full screen: the height');
  await assertBlocks(page, 'full screen');
  assertSame(await canvasImage(page), expected, 'full screen');
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await settled('out of full screen');

  // The keys beside the picture, then a panel beside them: the picture makes room for both.
  await page.getByRole('button', { name: 'Keys', exact: true }).click();
  const withKeys = await settled('the keys shown');
  assert.ok(withKeys.keys.x >= withKeys.canvas.right - 0.5, 'the keys beside the picture');
  await toggleEnglish(page);
  const withPanel = await settled('the English panel beside', 'place');
  const panel = await page.locator('#english').boundingBox();
  assert.ok(panel.x >= withPanel.canvas.right - 0.5, 'the panel over the picture');
  assert.ok(withPanel.canvas.width <= withKeys.canvas.width, 'the picture grew beside the panel');
  // Where the page is too narrow for both at full height, the picture makes room for the panel.
  await page.setViewportSize({ width: 1000, height: 768 });
  const narrow = await settled('the English panel beside, 1000 x 768', 'place');
  const narrowPanel = await page.locator('#english').boundingBox();
  assert.ok(narrowPanel.x >= narrow.canvas.right - 0.5, '1000 x 768: the panel over the picture');
  assert.ok(narrow.canvas.height < narrow.bar.y - 1, '1000 x 768: the picture made no room for the panel');
  await page.setViewportSize({ width: 1366, height: 768 });
  await settled('the English panel beside, back to 1366 x 768', 'place');
  await toggleEnglish(page);
  await page.getByRole('button', { name: 'Keys', exact: true }).click();
  const after = await settled('the panel gone, the keys hidden');
  assert.deepEqual(after.canvas, before.canvas);
  noProblems(page);
  await page.context().close();
});

test('on a phone the four keys and taps on the pages of text drive the run, to its end', async () => {
  const keys = 'shot:title,enter,shot:menu,down,shot:down,enter,shot:legend,enter,shot:back,' +
    'up,shot:up,esc,shot:end';
  const expected = headlessShots(keys.replace(/shot:(\w+)/g, 'shot:$1.png'));
  const page = await openPage(browser, fileUrl(), { ownClock: true, context: phone });
  await firstHalt(page);
  const check = async (name) => assertSame(await canvasImage(page), expected[name], name);
  const button = (name) => page.getByRole('button', { name, exact: true });
  for (const name of ['Up', 'Down', 'Enter', 'Esc']) assert.ok(await button(name).isVisible(), name);
  await check('title');
  await settle(page, () => page.locator('#canvas').tap());
  await check('menu');
  // A tap on a graphics screen off the menu's items types nothing: the menu takes the Down that
  // follows.
  await page.locator('#canvas').tap({ position: { x: 8, y: 8 } });
  await settle(page, () => button('Down').tap());
  await check('down');
  await settle(page, () => button('Enter').tap());
  await check('legend');
  await settle(page, () => page.locator('#canvas').tap());
  await check('back');
  await settle(page, () => button('Up').tap());
  await check('up');
  await button('Esc').tap();
  assert.equal(await endStatus(page), 0);
  await check('end');
  // Pressing never moved the focus from the picture.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  noProblems(page);
  await page.context().close();
});

test('a key held down types once, each of quick taps once, a click with the mouse once', async () => {
  const shots = headlessShots('x,down,shot:one.png,down,down,shot:three.png,up,shot:two.png');
  const page = await openPage(browser, fileUrl(), { ownClock: true, context: phone });
  await firstHalt(page);
  await pressAndSettle(page, ['x']);
  // Held for longer than a keyboard waits before it repeats.
  const down = await page.getByRole('button', { name: 'Down', exact: true }).boundingBox();
  const at = { x: down.x + down.width / 2, y: down.y + down.height / 2 };
  const cdp = await page.context().newCDPSession(page);
  await settle(page, () => cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] }));
  await page.waitForTimeout(800);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  assertSame(await canvasImage(page), shots.one, 'one Down held');
  // Two taps in quick succession, as a double tap.
  await page.touchscreen.tap(at.x, at.y);
  await page.touchscreen.tap(at.x, at.y);
  await sameSoon(page, shots.three, 'two quick taps on Down');
  // The mouse's press, with its click after: one Up.
  await settle(page, () => page.getByRole('button', { name: 'Up', exact: true }).click());
  await sameSoon(page, shots.two, 'a click on Up');
  noProblems(page);
  await page.context().close();
});

test('keys reach the program after a click anywhere on the page; F12 is the picture\'s, Space the Quick box\'s', async () => {
  const targets = [
    ['the hint', (page) => page.locator('#hint-keyboard').click()],
    ['the bar beside its buttons', (page) => page.locator('#bar').click({ position: { x: 3, y: 3 } })],
    ['the Keys button, twice', async (page) => {
      await page.locator('#keys-shown').click();
      await page.locator('#keys-shown').click();
    }],
    ['the Quick box', (page) => page.locator('#quick').click()],
    ['the black beside the picture', (page) => page.locator('#screen').click({ position: { x: 3, y: 3 } })],
    ['an English panel', (page) => page.locator('#english').click({ position: { x: 2, y: 2 } })],
  ];
  let keys = '';
  targets.forEach((_, i) => { keys += `,down,shot:d${i}.png`; });
  const expected = headlessShots('down' + keys);
  const page = await openPage(browser, fileUrl(), { ownClock: true, english: true });
  await firstHalt(page);
  // A link in the English panel: a control of the page's own that keeps the keys it needs.
  await page.evaluate(() => {
    const a = document.createElement('a');
    a.href = '#here';
    a.textContent = 'A link';
    document.getElementById('english').append(a);
  });
  await page.evaluate(() => {
    window.f12 = [];
    window.addEventListener('keydown', (e) => { if (e.key === 'F12') window.f12.push(e.defaultPrevented); });
  });
  // Space typed into the Quick box, focused from the keyboard, ticks it and is not the
  // program's: the title page takes the Down that follows (Space there would have been its key,
  // and Down then the menu's).
  await page.locator('#quick').focus();
  await page.keyboard.press('Space');
  assert.equal(await page.locator('#quick').isChecked(), true);
  await pressAndSettle(page, ['ArrowDown']);
  assertSame(await canvasImage(page), headlessShots('down,shot:menu.png').menu, 'Space on the Quick box');
  for (const [i, [what, click]] of targets.entries()) {
    await click(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', `after a click on ${what}`);
    await pressAndSettle(page, ['ArrowDown']);
    assertSame(await canvasImage(page), expected[`d${i}`], `Down after a click on ${what}`);
  }
  // F12 saves the screen while the picture has focus; on the panel's link it is the browser's.
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('F12')]);
  assertSame(readPng(await download.path()), expected[`d${targets.length - 1}`], 'F12');
  await page.locator('#english a').focus();
  await page.keyboard.press('F12');
  assert.deepEqual(await page.evaluate(() => window.f12), [true, false]);
  noProblems(page);
  await page.context().close();
});

test('the bar\'s Save screen saves the PNG that F12 saves, the screen at its own size', async () => {
  for (const device of [laptop, phone]) {
    const expected = menu();
    const page = await openPage(browser, fileUrl(), { ownClock: true, context: device });
    await firstHalt(page);
    await pressAndSettle(page, ['x']);
    const save = async (how) => {
      const [download] = await Promise.all([page.waitForEvent('download'), how()]);
      assert.match(download.suggestedFilename(), /^npp-mnemo-\d+\.png$/);
      return readFileSync(await download.path());
    };
    const button = await save(() => page.getByRole('button', { name: 'Save screen', exact: true }).click());
    const key = await save(() => page.keyboard.press('F12'));
    assert.ok(button.equals(key), 'Save screen and F12 saved different files');
    const saved = readPng(button);
    assertSame(saved, expected, 'the saved screen');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
    noProblems(page);
    await page.context().close();
  }
});
