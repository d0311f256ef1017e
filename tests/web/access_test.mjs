// The page for everyone: what a screen reader is given of the screen (Chromium's accessibility
// tree), the English panel fitting a laptop's screen unscrolled, the key that waits told in the
// bar, and what the page says when it cannot run, or finds its stored count spoilt.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  assertSame, boxes, canvasImage, fileUrl, firstHalt, headlessShots, launch, noProblems, openPage,
  pressAndSettle, runTo,
} from './support.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// The region named "Screen" as the accessibility tree gives it: its parts in order, each a
// role and its text (the text of what it holds, list markers left out), options with whether
// they are selected; and the live regions' politeness.
async function screenTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const property = (n, name) => (n.properties || []).find((p) => p.name === name)?.value.value;
  const text = (n) => (n.role?.value === 'StaticText' && n.parent?.role?.value !== 'ListMarker'
    ? n.name.value : (n.childIds || []).map((c) => text(byId.get(c))).join(''));
  const region = nodes.find((n) => n.role?.value === 'region' && n.name?.value === 'Screen');
  assert.ok(region, 'a region named Screen');
  const parts = [];
  const walk = (n) => {
    for (const id of n.childIds || []) {
      const c = byId.get(id);
      c.parent = n;
      if (c.role?.value === 'ListMarker') continue;
      const role = c.role?.value;
      if (['paragraph', 'listitem', 'option', 'listbox'].includes(role)) {
        parts.push(role === 'option' ? `option${property(c, 'selected') ? ' selected' : ''}: ${c.name.value}`
          : role === 'listbox' ? `listbox: ${c.name.value}` : `${role}: ${text(c)}`);
      }
      if (role !== 'paragraph' && role !== 'listitem' && role !== 'option') walk(c);
    }
  };
  walk(region);
  return parts;
}

const titleRows = [
  'Мiнiстерство освiти i науки України', 'Ясенiвський державний технiчний унiверситет',
  'Кафедра електротехнiки i автоматики', 'КУРСОВА РОБОТА',
  'з курсу:"Програмування та алгоритмiчнi мови"', 'на тему:"выдображення мнемосхеми та',
  'технологычного процесу атомноъ електричноъ', 'станцыъ з водяним реакторм',
  'Виконав студент першого курсу', 'групи ПКСА-3', 'Вербун Олег', 'ЯСЕНЬ-2002',
  'натиснiть будь-яку клавiшу'];
const elements = ['1 турбына', '2 генератор', '3 конденсатор', '4 конденсат', '5 живлячий насос',
  '6 циркуляцыйний насос', '7 реактор', '8 працюючы канали', '9 парогенератор'];
const menuOf = (chosen) => ['listbox: Меню', ...['Показ завдання', 'Позначення чисел', 'exit'].map(
  (item, k) => `option${k + 1 === chosen ? ' selected' : ''}: ${item}`)];

test('the screen is a region of its own, its words those the screen shows, in step with it', async () => {
  const page = await openPage(browser, fileUrl(), { ownClock: true });
  await firstHalt(page);
  const words = page.locator('#screen-words');
  assert.equal(await words.getAttribute('lang'), 'uk');
  assert.equal(await words.getAttribute('aria-live'), 'polite');
  assert.deepEqual(await screenTree(page), titleRows.map((row) => `paragraph: ${row}`));

  // The menu: its items, the chosen one selected, and a line that the live region tells when
  // the choice moves.
  await pressAndSettle(page, ['x']);
  assert.deepEqual(await screenTree(page), [...menuOf(1), 'paragraph: Показ завдання']);
  await pressAndSettle(page, ['ArrowDown']);
  assert.deepEqual(await screenTree(page), [...menuOf(2), 'paragraph: Позначення чисел']);

  await pressAndSettle(page, ['Enter']);
  assert.deepEqual(await screenTree(page), [
    ...elements.map((e) => `paragraph: ${e.replace(' ', '-')}`), 'paragraph: натиснiть будь-яку клавiшу']);

  await pressAndSettle(page, ['x']);
  await pressAndSettle(page, ['Enter']);
  await runTo(page, 500);
  const diagram = await screenTree(page);
  assert.match(diagram[0], /^paragraph: Мнемосхема /);
  assert.deepEqual(diagram.slice(1), elements.map((e) => `listitem: ${e}`));
  noProblems(page);
  await page.context().close();
});

test('the live region changes once a screen and once a choice, not at the cursor\'s or the blink\'s turns', async () => {
  const page = await openPage(browser, fileUrl(), { ownClock: true });
  await firstHalt(page);
  await page.evaluate(() => {
    window.changes = 0;
    new MutationObserver((records) => { window.changes += records.length > 0; })
      .observe(document.getElementById('screen-words'), { subtree: true, childList: true, characterData: true });
  });
  // Two seconds of the title page: the words blink and the cursor turns, the words stay.
  await runTo(page, 2000);
  assert.equal(await page.evaluate(() => window.changes), 0);
  await pressAndSettle(page, ['x']);
  assert.equal(await page.evaluate(() => window.changes), 1, 'the menu');
  await pressAndSettle(page, ['ArrowDown']);
  assert.equal(await page.evaluate(() => window.changes), 2, 'the choice');
  await pressAndSettle(page, ['ArrowUp']);
  assert.equal(await page.evaluate(() => window.changes), 3, 'the choice back');
  // Five seconds of the animation: the diagram is told once.
  const at = await pressAndSettle(page, ['Enter']);
  await runTo(page, at + 5000);
  assert.equal(await page.evaluate(() => window.changes), 4, 'the diagram');
  noProblems(page);
  await page.context().close();
});

// The English panel's words fit a laptop's screen unscrolled, on every screen of a run, and the
// bar stays one line.
for (const viewport of [{ width: 1366, height: 768 }, { width: 1280, height: 650 }]) {
  test(`at ${viewport.width} x ${viewport.height} the panel fits every screen unscrolled, the bar on one line`, async () => {
    const page = await openPage(browser, fileUrl(), { ownClock: true, english: true, context: { viewport } });
    await firstHalt(page);
    const fits = async (what) => {
      const { need, have, tops } = await page.evaluate(() => {
        const panel = document.getElementById('english');
        const tops = [...document.getElementById('bar').children].filter((e) => e.getClientRects().length &&
          getComputedStyle(e).position !== 'absolute').map((e) => {
          const r = e.getBoundingClientRect();
          return Math.round(r.top + r.height / 2);
        });
        return { need: panel.scrollHeight, have: panel.clientHeight, tops };
      });
      assert.ok(need <= have, `${what}: the panel's words need ${need} pixels, it has ${have}`);
      assert.equal(new Set(tops).size, 1, `${what}: the bar's parts on one line (${tops})`);
      const { english, bar } = await boxes(page);
      assert.ok(english.bottom <= bar.y + 0.5, `${what}: the panel above the bar`);
    };
    await fits('the title page');
    await pressAndSettle(page, ['x']);
    await fits('the menu');
    await pressAndSettle(page, ['ArrowDown', 'Enter']);
    await fits('the legend');
    await pressAndSettle(page, ['x']);
    const at = await pressAndSettle(page, ['Enter']);
    await runTo(page, at + 500);
    await fits('the diagram');
    noProblems(page);
    await page.context().close();
  });
}

test('a key typed during the pass is told in the bar after a second, and how Quick skips the wait', async () => {
  const page = await openPage(browser, fileUrl(), { ownClock: true });
  await firstHalt(page);
  await pressAndSettle(page, ['x']);
  assert.equal(await pressAndSettle(page, ['Enter']), 0);
  const status = page.getByRole('status');
  const told = async () => ({ status: (await status.textContent()).trim(),
    hint: await page.locator('#hint-keyboard').isVisible() });
  assert.equal(await runTo(page, 1000), 1000);
  await page.keyboard.press('ArrowDown');
  assert.equal(await runTo(page, 1990), 1990);
  assert.deepEqual(await told(), { status: '', hint: true }, 'before a second');
  assert.equal(await runTo(page, 2010), 2010);
  assert.deepEqual(await told(), {
    status: 'A key is waiting: it is read when this pass ends; tick Quick to skip the wait.', hint: false,
  }, 'after a second');
  // The pass over, the menu reads it: the bar says no more.
  assert.equal(await runTo(page, 36000), 36000);
  assert.deepEqual(await told(), { status: '', hint: true }, 'read');
  noProblems(page);
  await page.context().close();
});

// A browser without WebAssembly, or one that refuses it, is told so in a sentence, and what to
// use instead; nothing says the program is starting.
for (const [what, refuse] of [
  ['without WebAssembly', () => { delete globalThis.WebAssembly; }],
  ['refusing WebAssembly', () => {
    const refused = () => Promise.reject(new WebAssembly.CompileError('refused by policy'));
    WebAssembly.instantiate = refused;
    WebAssembly.instantiateStreaming = refused;
  }],
]) {
  test(`a browser ${what} is told that it cannot run the program, and what to use`, async () => {
    const context = await browser.newContext({ viewport: { width: 1000, height: 760 } });
    await context.addInitScript(refuse);
    const page = await context.newPage();
    await page.goto(fileUrl());
    const alert = page.getByRole('alert');
    await alert.waitFor();
    assert.match(await alert.innerText(), /^This browser cannot run the program: it has no WebAssembly, or does not allow it on this page\. Open the page in a recent Firefox, Chrome, Edge or Safari/);
    assert.equal(await page.getByText('The program is starting.').isVisible(), false);
    assert.equal(await page.getByRole('button', { name: 'English' }).isVisible(), false);
    await context.close();
  });
}

test('a stored count of saved screens that is no small whole number starts again from 1', async () => {
  const page = await openPage(browser, fileUrl(), { ownClock: true });
  await firstHalt(page);
  for (const [stored, name] of [['abc', 1], ['1e308', 1], ['-3', 1], ['2.5', 1], ['Infinity', 1], ['', 1], ['41', 42]]) {
    await page.evaluate((v) => localStorage.setItem('npp-mnemo-shots', v), stored);
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#save').click()]);
    assert.equal(download.suggestedFilename(), `npp-mnemo-${name}.png`, `stored ${JSON.stringify(stored)}`);
    assert.equal(await page.evaluate(() => localStorage.getItem('npp-mnemo-shots')), String(name));
  }
  noProblems(page);
  await page.context().close();
});

// On a screen of three device pixels or more to each of the screen's, the canvas holds the
// screen at its own size, blown up pixel by pixel; below that, in blocks (layout_test.mjs).
for (const [scale, size] of [[2, '720 x 400 pixelated'], [1, '1440 x 1200 ']]) {
  test(`on 1920 x 1080 at ${scale}x the title page's canvas is ${size}`, async () => {
    const page = await openPage(browser, fileUrl(), { ownClock: true,
      context: { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: scale } });
    await firstHalt(page);
    assert.equal(await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return `${c.width} x ${c.height} ${c.style.imageRendering}`;
    }), size);
    assertSame(await canvasImage(page), headlessShots('shot:title.png').title, 'the title page');
    noProblems(page);
    await page.context().close();
  });
}
