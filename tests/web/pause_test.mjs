// Pause on the page, in Debian's Chromium: the Pause key, the bar's Pause button and the touch
// bar's pause the machine; the picture then stands still, the bar says "paused: any key goes
// on" and the buttons show themselves pressed; any key, a click on the picture that types keys,
// a touch key or the button again goes on, and the program never sees that key. A screen
// reader is given the button and the notice.
//
// On the page's own clock (as in page_test.mjs): the program's clock stands still while paused
// and the display's goes on, so the moments of the run after a pause are the headless
// display's with the same pause.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  assertSame, canvasImage, firstHalt, fileUrl, headlessShots, launch, noProblems, onPage, openPage,
  phone, pressAndSettle, runTo, settle,
} from './support.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const notice = 'paused: any key goes on';

// What the page tells of the pause: the bar's status line, the Pause buttons' pressed state, and
// whether the bar's hint (the keyboard's, or on a touch screen the taps') still shows: the
// status line takes its place.
const told = (page) => page.evaluate(() => ({
  status: document.getElementById('key-waits').textContent,
  pressed: [...document.querySelectorAll('button[data-pause]')].map((b) => b.getAttribute('aria-pressed')),
  hint: ['hint-keyboard', 'hint-touch'].some((id) => document.getElementById(id).checkVisibility()),
}));
const paused = { status: notice, pressed: ['true', 'true'], hint: false };
const running = { status: '', pressed: ['false', 'false'], hint: true };

test('the Pause key stops the flows where they are, and any key goes on from there, unseen', async () => {
  // Paused at 5 s into the pass for 10 s, then x: the program's moments go on from 5 s, and the
  // x is no key of the program's, which would end the animation after the pass.
  const shots = headlessShots('x,enter,wait:5000,shot:at-5.png,pause,wait:10000,x,wait:4000,shot:at-9.png,' +
    'wait:40000,shot:next-round.png');
  const straight = headlessShots('x,enter,wait:9000,shot:at-9.png')['at-9'];
  assertSame(shots['at-9'], straight, 'headless, the pause takes none of the program\'s time');

  const page = await openPage(browser, fileUrl(), { ownClock: true });
  await firstHalt(page);
  await pressAndSettle(page, ['x']);
  assert.equal(await pressAndSettle(page, ['Enter']), 0);
  assert.equal(await runTo(page, 5000), 5000);
  assertSame(await canvasImage(page), shots['at-5'], '5 s into the pass');
  assert.deepEqual(await told(page), running, 'before the pause');

  await settle(page, () => page.keyboard.press('Pause'));
  assert.deepEqual(await told(page), paused, 'the Pause key');
  // Ten seconds of the display's clock: the picture stands still all along.
  for (const t of [5500, 8000, 15000]) {
    assert.equal(await runTo(page, t), t);
    assertSame(await canvasImage(page), shots['at-5'], `paused, at ${t} ms of the display's clock`);
    assert.deepEqual(await told(page), paused, `still paused at ${t} ms`);
  }
  // Any key goes on; the program does not see it.
  await settle(page, () => page.keyboard.press('x'));
  assert.deepEqual(await told(page), running, 'x goes on');
  assert.equal(await runTo(page, 19000), 19000);
  assertSame(await canvasImage(page), shots['at-9'], '4 s after the pause: 9 s into the pass');
  // The x was not read: the animation goes on into its next round.
  assert.equal(await runTo(page, 59000), 59000);
  assertSame(await canvasImage(page), shots['next-round'], 'the next round, the x never read');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  noProblems(page);
  await page.context().close();
});

// On the menu, which waits for a key: each way of pausing with each way of going on. The key
// that goes on is not the program's, so the menu is as it was; the Down after it is the menu's.
test('the button, the touch bar\'s Pause and the key pause; any key, a tap, a touch key or Pause again goes on', async () => {
  const shots = headlessShots('x,shot:menu.png,down,shot:down.png');
  const pauses = {
    'the Pause key': (page) => page.keyboard.press('Pause'),
    'the bar\'s Pause': (page) => page.locator('#pause').tap(),
    'the touch bar\'s Pause': (page) => page.locator('#keys [data-key="Pause"]').tap(),
  };
  const goesOn = {
    'Down': (page) => page.keyboard.press('ArrowDown'),
    // A character code page 866 lacks, as a layout with it types it.
    'a key the program has no use for': (page) => page.locator('canvas').evaluate((c) =>
      c.dispatchEvent(new KeyboardEvent('keydown', { key: '€', code: 'KeyE', bubbles: true, cancelable: true }))),
    'a tap on the third item': async (page) => {
      const at = await onPage(page, 301, 347);
      await page.touchscreen.tap(at.x, at.y);
    },
    'the touch bar\'s Down': (page) => page.locator('#keys [data-key="ArrowDown"]').tap(),
    'the bar\'s Pause again': (page) => page.locator('#pause').tap(),
    'the touch bar\'s Pause again': (page) => page.locator('#keys [data-key="Pause"]').tap(),
    'the Pause key again': (page) => page.keyboard.press('Pause'),
  };
  const cases = [
    ['the Pause key', 'Down'], ['the Pause key', 'a key the program has no use for'],
    ['the Pause key', 'the Pause key again'], ['the bar\'s Pause', 'the bar\'s Pause again'],
    ['the bar\'s Pause', 'a tap on the third item'], ['the touch bar\'s Pause', 'the touch bar\'s Pause again'],
    ['the touch bar\'s Pause', 'the touch bar\'s Down'], ['the bar\'s Pause', 'the touch bar\'s Pause again'],
  ];
  const page = await openPage(browser, fileUrl(), { ownClock: true, context: phone });
  for (const [pause, goOn] of cases) {
    const what = `paused by ${pause}, gone on by ${goOn}`;
    await page.reload();
    await firstHalt(page);
    await pressAndSettle(page, ['x']);
    await settle(page, () => pauses[pause](page));
    assert.deepEqual(await told(page), paused, `${what}: paused`);
    // Keys that only change the keyboard's state, and the page's own, do not go on; nor does
    // the Pause key held down, which repeats in the browser but not on the PC.
    await page.keyboard.press('Shift');
    await page.keyboard.press('F1');
    await page.keyboard.press('F1');
    const repeats = await page.locator('canvas').evaluate((c) => [1, 2, 3].filter(() =>
      !c.dispatchEvent(new KeyboardEvent('keydown', { key: 'Pause', code: 'Pause', repeat: true, bubbles: true, cancelable: true }))).length);
    assert.equal(repeats, 3, `${what}: the Pause key's repeats kept from the browser`);
    assert.deepEqual(await told(page), paused, `${what}: Shift, F1 and Pause held left it paused`);
    await settle(page, () => goesOn[goOn](page));
    assert.deepEqual(await told(page), running, `${what}: gone on`);
    assertSame(await canvasImage(page), shots.menu, `${what}: the menu as it was`);
    await pressAndSettle(page, ['ArrowDown']);
    assertSame(await canvasImage(page), shots.down, `${what}: the Down after it moves the marker`);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', `${what}: the focus`);
  }
  noProblems(page);
  await page.context().close();
});

test('a screen reader is told the Pause button, pressed or not, and the notice, politely', async () => {
  const page = await openPage(browser, fileUrl(), { ownClock: true });
  await firstHalt(page);
  await pressAndSettle(page, ['x']);
  // Chromium's accessibility tree, as a screen reader reads it: the buttons named Pause, and the
  // live regions with what they say.
  const tree = async () => {
    const cdp = await page.context().newCDPSession(page);
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    await cdp.detach();
    const byId = new Map(nodes.map((n) => [n.nodeId, n]));
    const property = (n, name) => (n.properties || []).find((p) => p.name === name)?.value.value;
    const text = (n) => (n.role?.value === 'StaticText' ? n.name.value
      : (n.childIds || []).map((c) => text(byId.get(c))).join(''));
    return {
      buttons: nodes.filter((n) => n.role?.value === 'button' && n.name?.value === 'Pause' && !n.ignored)
        .map((n) => ({ pressed: property(n, 'pressed'), shortcut: property(n, 'keyshortcuts') })),
      status: nodes.filter((n) => n.role?.value === 'status').map((n) => ({
        live: property(n, 'live'), said: text(n) })),
    };
  };
  assert.deepEqual(await tree(), { buttons: [{ pressed: 'false', shortcut: 'Pause' }], status: [{ live: 'polite', said: '' }] });
  await settle(page, () => page.getByRole('button', { name: 'Pause', exact: true }).click());
  assert.deepEqual(await tree(), { buttons: [{ pressed: 'true', shortcut: 'Pause' }], status: [{ live: 'polite', said: notice }] });
  assert.equal(await page.getByRole('status').innerText(), notice);
  await settle(page, () => page.getByRole('button', { name: 'Pause', exact: true }).click());
  assert.deepEqual(await tree(), { buttons: [{ pressed: 'false', shortcut: 'Pause' }], status: [{ live: 'polite', said: '' }] });
  noProblems(page);
  await page.context().close();
});
