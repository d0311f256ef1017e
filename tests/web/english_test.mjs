// The page in English, in Debian's Chromium: the panel says in English what the screen in view
// says and shows and follows the run, its Ukrainian words those of the screens; the English
// button shows and hides it and the page remembers the choice; the panel sits beside the
// picture on a laptop and below it on a phone, never over it; on the diagram the number under
// the pointer, or tapped, is named in Ukrainian and English, and nothing elsewhere; and the
// panel follows the flows' round, the stretch under way marked and said at its top.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import {
  boxes, endStatus, fileUrl, firstHalt, headlessDumps, laptop, launch, noProblems, onPage, openPage,
  phone, pressAndSettle, runAgain, runTo,
} from './support.mjs';

// A text dump's 25 rows of characters, and a graphics dump's 480 rows of colour numbers.
const dumpRows = (dump) => dump.split('\n').slice(1, dump.startsWith('text') ? 26 : 481);

// The diagram's nine numbers: the element in English, the top-left corner of its digit on the
// screen (10 x 14 pixels of yellow), and as the legend page spells it, read from that page.
const numbers = [
  ['turbine', 328, 98], ['generator', 485, 70], ['condenser', 378, 206], ['condensate', 378, 246],
  ['feed pump', 302, 326], ['circulation pump', 117, 292], ['reactor', 65, 20],
  ['working channels', 52, 205], ['steam generator', 270, 96],
].map(([en, x, y], k) => ({ n: k + 1, en, x, y }));

let browser;
before(async () => {
  const legend = dumpRows(headlessDumps('x,down,enter,dump:legend.txt').legend);
  for (const number of numbers) {
    const [, n, uk] = legend[number.n - 1].trim().match(/^(\d)-(.*)$/);
    assert.equal(Number(n), number.n, `the legend's row ${number.n}`);
    number.uk = uk;
  }
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

const panel = (page) => page.locator('#english');
const heading = (page) => panel(page).getByRole('heading', { level: 2 }).innerText();
const ukrainianWords = (page) => page.locator('#english-now [lang="uk"]').allInnerTexts();
const collapse = (s) => s.replace(/\s+/g, ' ').trim();

// The list of the nine numbers, as the panel gives them: the item's number, its text, and its
// Ukrainian words.
const numberList = (page) => page.locator('#english-now ol.english-numbers li').evaluateAll((items) => items.map(
  (li) => ({ n: li.value, text: li.innerText, uk: li.querySelector('[lang="uk"]')?.innerText })));

async function assertNumberList(page, what) {
  assert.deepEqual(await numberList(page), numbers.map(({ n, uk, en }) => ({ n, text: `${en} (${uk})`, uk })),
    `${what}: the nine numbers`);
}

test('the panel says in English what each screen of a run says, in the screens\' own Ukrainian words', async () => {
  const title = collapse(dumpRows(headlessDumps('dump:title.txt').title).join(' '));
  const page = await openPage(browser, fileUrl(), { ownClock: true, english: true });
  await firstHalt(page);
  assert.equal(await panel(page).getAttribute('aria-live'), 'polite');
  assert.equal(await panel(page).getAttribute('lang'), 'en');
  const note = async () => {
    const notes = await panel(page).locator('.english-note').allInnerTexts();
    assert.equal(notes.length, 1, 'the word on the spellings, once');
    assert.match(notes[0], /that is the original's\. Code page 866 has no і \(the program writes the Latin i for it\), and the author often typed ы for і and ъ for ї\./);
  };

  // The title page: what it says, and each Ukrainian phrase the panel quotes is on the screen.
  assert.equal(await heading(page), 'The title page');
  const text = collapse(await panel(page).innerText());
  for (const phrase of ['Ministry of Education and Science of Ukraine', 'Yasenivskyi State Technical University',
    'Department of Electrical Engineering and Automation', 'COURSE WORK',
    'in the course "Programming and Algorithmic Languages"',
    'the display of the mnemonic diagram of the technological process of a nuclear power plant with a water reactor',
    'Done by a first-year student of group PKSA-3, Oleh Verbun', 'Yasen, 2002', '"Press any key"'])
    assert.ok(text.includes(phrase), `the title page: "${phrase}" in ${text}`);
  const quoted = await ukrainianWords(page);
  assert.equal(quoted.length, 9);
  for (const words of quoted) assert.ok(title.includes(collapse(words)), `"${words}" is not on the title page`);
  await note();

  // The menu, its chosen item followed key by key: Down and Up go round.
  const chosen = async () => ({
    item: await page.locator('#english-now li[aria-current="true"]').allInnerTexts(),
    line: await page.locator('#english-now .english-chosen').innerText(),
  });
  const items = [
    ['Показ завдання: show the task (the diagram, with its flows);', 'show the task'],
    ['Позначення чисел: what the numbers mean (the legend);', 'what the numbers mean'],
    ['exit: ends the program.', 'exit'],
  ];
  for (const [keys, item] of [[['x'], 0], [['ArrowDown'], 1], [['ArrowDown'], 2], [['ArrowDown'], 0],
    [['ArrowUp'], 2], [['ArrowUp'], 1]]) {
    await pressAndSettle(page, keys);
    assert.equal(await heading(page), 'The menu');
    assert.deepEqual(await panel(page).locator('#english-now ol li').allInnerTexts(), items.map(([text]) => text));
    assert.deepEqual(await chosen(), { item: [items[item][0]], line: `Chosen, between the two atoms: ${items[item][1]}.` },
      `after ${keys}`);
  }
  await note();

  // The legend page: the nine numbers, each in the legend's own spelling.
  await pressAndSettle(page, ['Enter']);
  assert.equal(await heading(page), 'What the numbers mean');
  await assertNumberList(page, 'the legend page');
  await note();

  // Back in the menu, prepared afresh: the first item; then the diagram and its flows.
  await pressAndSettle(page, ['x']);
  assert.equal(await chosen().then((c) => c.line), 'Chosen, between the two atoms: show the task.');
  assert.equal(await pressAndSettle(page, ['Enter']), 0);
  assert.equal(await heading(page), 'The diagram');
  await assertNumberList(page, 'the diagram');
  const flows = collapse(await panel(page).innerText());
  for (const phrase of ['white where the water is cool and red where it is hot or steam',
    'the circulation pump (6) sends cool water up to the reactor (7)', 'down into the working channels (8)',
    'to the steam generator (9)', 'runs to the turbine (1)', 'the generator (2)', 'into the condenser (3)',
    'the condensate (4) runs to the feed pump (5)', 'as feed water up into the steam generator'])
    assert.ok(flows.includes(phrase), `the diagram: "${phrase}" in ${flows}`);
  // The README tells the flows in the same words.
  const readme = readFileSync(new URL('../../README.md', import.meta.url), 'utf8');
  const told = readme.match(/^- \*\*The flows\*\*: ([^]*?)\n\n/m)[1].split(/\n {2}- /).map(collapse);
  assert.equal(told.length, 4);
  for (const words of told)
    assert.ok(flows.toLowerCase().includes(words.toLowerCase()), `the README's "${words}" is not in the panel: ${flows}`);
  await note();
  // Still the diagram late in the pass; after it, the menu.
  assert.equal(await runTo(page, 30000), 30000);
  assert.equal(await heading(page), 'The diagram');
  await page.keyboard.press('x');
  assert.equal(await runTo(page, 36600), 36600);
  assert.equal(await heading(page), 'The menu');

  // The end, and a new run from its title page.
  await page.keyboard.press('Escape');
  assert.equal(await endStatus(page), 0);
  assert.equal(await heading(page), 'The run has ended');
  await runAgain(page);
  assert.equal(await heading(page), 'The title page');
  noProblems(page);
  await page.context().close();
});

test('the English button shows and hides the panel, and the page remembers the choice', async () => {
  const page = await openPage(browser, fileUrl(), { ownClock: true, english: true });
  const button = page.getByRole('button', { name: 'English', exact: true });
  const state = async () => ({
    shown: await panel(page).isVisible(),
    expanded: await button.getAttribute('aria-expanded'),
  });
  await firstHalt(page);
  assert.deepEqual(await state(), { shown: true, expanded: 'true' }, 'at first');
  await button.click();
  assert.deepEqual(await state(), { shown: false, expanded: 'false' }, 'clicked');
  // The keys are still the program's.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  await pressAndSettle(page, ['x']);
  assert.equal(await page.evaluate(() => window.nppRun.nppDisplay.width), 640);
  for (const [click, shown] of [[false, false], [true, true], [false, true]]) {
    if (click) await button.click();
    await page.reload();
    await firstHalt(page);
    assert.deepEqual(await state(), { shown, expanded: String(shown) }, `reloaded, ${click ? 'clicked' : 'as it was'}`);
  }
  // Hidden from the first, the panel follows the run all the same.
  await button.click();
  await pressAndSettle(page, ['x']);
  await button.click();
  assert.equal(await heading(page), 'The menu');
  // F1 is the button's key, as in the window; the program never sees it.
  for (const shown of [false, true]) {
    await page.keyboard.press('F1');
    assert.deepEqual(await state(), { shown, expanded: String(shown) }, `F1: ${shown ? 'shown' : 'hidden'}`);
  }
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  await pressAndSettle(page, ['ArrowDown']);
  assert.equal(await page.locator('#english-now .english-chosen').innerText(),
    'Chosen, between the two atoms: what the numbers mean.', 'the menu after F1 took only the Down');
  noProblems(page);
  await page.context().close();
});

for (const [device, context, where] of [['a laptop, 1366 x 768', laptop, 'beside'], ['a phone, 390 x 844', phone, 'below']]) {
  test(`on ${device} the panel is ${where} the picture, never over it`, async () => {
    const page = await openPage(browser, fileUrl(), { ownClock: true, context, english: true });
    await firstHalt(page);
    for (const screen of ['the title page', 'the menu']) {
      if (screen === 'the menu') await pressAndSettle(page, ['x']);
      const { canvas, english } = await boxes(page);
      const { width, height } = context.viewport;
      const what = `${screen}: canvas ${JSON.stringify(canvas)}, panel ${JSON.stringify(english)}`;
      if (where === 'beside') assert.ok(canvas.right - canvas.x >= 640, `${what}: the picture is as large as ever`);
      assert.ok(english.right - english.x >= 250 && english.bottom - english.y >= 250, `${what}: the panel has room`);
      assert.ok(english.x >= 0 && english.y >= 0 && english.right <= width && english.bottom <= height,
        `${what}: the panel is on the screen`);
      if (where === 'beside') assert.ok(english.x >= canvas.right, `${what}: beside`);
      else assert.ok(english.y >= canvas.bottom, `${what}: below`);
    }
    noProblems(page);
    await page.context().close();
  });
}

// To the diagram on the page's own clock, its first step shown.
async function toDiagram(page) {
  await firstHalt(page);
  await pressAndSettle(page, ['x']);
  assert.equal(await pressAndSettle(page, ['Enter']), 0);
}

const tip = (page) => page.getByRole('tooltip');
const tipSays = async (page) => (await tip(page).isVisible() ? {
  n: await tip(page).locator('b').innerText(),
  uk: await tip(page).locator('[lang="uk"]').innerText(),
  en: await tip(page).locator('[lang="en"]').innerText(),
} : null);
const named = ({ n, uk, en }) => ({ n: String(n), uk, en });

// Places of the diagram that name nothing: black, a pipe, the generator's G (yellow, but no
// number), and beside a number just beyond its reach.
const away = [[600, 440], [144, 200], [490, 105], [328 + 10 + 8, 98 + 7], [65 + 5, 20 + 14 + 8]];

test('on the diagram the number under the pointer is named beside it in Ukrainian and English, and nothing elsewhere', async () => {
  // The numbers are where the diagram draws them: all the yellow near each is its digit.
  const rows = dumpRows(headlessDumps('x,enter,dump:diagram.txt').diagram);
  for (const { n, x, y } of numbers) {
    let inside = 0, outside = 0;
    for (let v = y - 4; v < y + 18; ++v)
      for (let u = x - 4; u < x + 14; ++u)
        if (rows[v][u] === 'E') u >= x && u < x + 10 && v >= y && v < y + 14 ? ++inside : ++outside;
    assert.ok(inside >= 20 && outside === 0, `number ${n}: ${inside} yellow pixels in its digit, ${outside} around it`);
  }

  const page = await openPage(browser, fileUrl(), { ownClock: true, context: laptop, english: true });
  const hover = async (x, y) => {
    const at = await onPage(page, x, y);
    await page.mouse.move(at.x, at.y);
    return at;
  };
  // On the menu, where the numbers' places hold other things, nothing is named.
  await firstHalt(page);
  await pressAndSettle(page, ['x']);
  await hover(numbers[0].x + 5, numbers[0].y + 7);
  assert.equal(await tipSays(page), null, 'the menu');
  assert.equal(await pressAndSettle(page, ['Enter']), 0);

  // At the page's own size of the canvas, and at another with a border, as a layout may make it.
  for (const layout of ['as laid out', 'at 803 x 602 with a border']) {
    if (layout !== 'as laid out')
      await page.locator('canvas').evaluate((c) => {
        Object.assign(c.style, { width: '803px', height: '602px', border: '7px solid #333', boxSizing: 'content-box' });
      });
    for (const number of numbers)
      for (const [dx, dy] of [[5, 7], [0, 0], [9, 13]]) {
        const at = await hover(number.x + dx, number.y + dy);
        assert.deepEqual(await tipSays(page), named(number), `${layout}: number ${number.n}, at +${dx}, +${dy}`);
        const box = await tip(page).boundingBox();
        const gap = Math.max(box.x - at.x, at.x - (box.x + box.width), box.y - at.y, at.y - (box.y + box.height));
        assert.ok(gap >= 0 && gap <= 40, `${layout}: number ${number.n}'s tooltip is ${gap} px from the pointer`);
      }
    for (const [x, y] of away) {
      await hover(numbers[0].x + 5, numbers[0].y + 7);
      await hover(x, y);
      assert.equal(await tipSays(page), null, `${layout}: at ${x}, ${y}`);
    }
    // Gone when the pointer leaves the canvas.
    await hover(numbers[8].x + 5, numbers[8].y + 7);
    assert.deepEqual(await tipSays(page), named(numbers[8]));
    await page.mouse.move(2, 2);
    assert.equal(await tipSays(page), null, `${layout}: the pointer gone`);
  }

  // Gone when the screen changes, the pointer still: the pass ends and the menu comes back.
  await hover(numbers[2].x + 5, numbers[2].y + 7);
  assert.deepEqual(await tipSays(page), named(numbers[2]));
  await page.keyboard.press('x');
  assert.equal(await runTo(page, 36000), 36000);
  assert.equal(await heading(page), 'The menu');
  assert.equal(await tipSays(page), null, 'the menu again');
  noProblems(page);
  await page.context().close();
});

test('on a phone a tap on a number names it until a tap elsewhere', async () => {
  const page = await openPage(browser, fileUrl(), { ownClock: true, context: phone, english: true });
  await toDiagram(page);
  const tap = async (x, y) => {
    const at = await onPage(page, x, y);
    await page.touchscreen.tap(at.x, at.y);
  };
  for (const [x, y, number] of [[309, 334, numbers[4]], [600, 440, null], [382, 212, numbers[2]],
    [120, 300, numbers[5]], [70, 28, numbers[6]], [144, 200, null]]) {
    await tap(x, y);
    assert.deepEqual(await tipSays(page), number && named(number), `a tap at ${x}, ${y}`);
  }
  // A little beside a number is near enough for a finger.
  await tap(328 + 10 + 6, 98 + 7);
  assert.deepEqual(await tipSays(page), named(numbers[0]), 'a tap just beside number 1');
  noProblems(page);
  await page.context().close();
});

// Moments of the round, in ms from its first step, each inside a stretch: the first, within
// the reactor's circuit, the sweep down the turbine from its start to its end, the steam's
// circuit after it (reached with the panel hidden), the last, and the next round's first.
const moments = [[100, 1], [1700, 1], [2000, 2], [6000, 4], [10800, 6], [15100, 10], [20000, 10],
  [26800, 10], [27000, 11], [31000, 15, 'hidden'], [34300, 17], [34800, 17], [35500, 1]];

test('on the diagram the panel marks each stretch as the round runs, and says "Now:" with its caption', async () => {
  const page = await openPage(browser, fileUrl(), { ownClock: true, context: laptop, english: true });
  await toDiagram(page);
  // The captions, from their one source: the page's template.
  const captions = await page.evaluate(() => [...document.getElementById('english-flows').content.children]
    .map((li) => ({ en: li.querySelector('[lang="en"]').textContent, uk: li.querySelector('[lang="uk"]').textContent })));
  assert.equal(captions.length, 17);
  const list = panel(page).getByRole('list', { name: 'The round, stretch by stretch' });
  assert.deepEqual((await list.getByRole('listitem').allInnerTexts()).map(collapse),
    captions.map(({ en, uk }) => `${en} ${uk}`), 'the round\'s captions, in order');
  const told = page.locator('#english-now .english-flow-now');
  assert.equal(await told.getAttribute('aria-live'), 'polite');
  assert.equal(await told.getAttribute('aria-atomic'), 'true');
  // The list is there to read; its captions are not told all at once as the diagram opens.
  assert.equal(await list.getAttribute('aria-live'), 'off');
  // What the "Now:" line said, each time it changed.
  await page.evaluate(() => {
    const told = document.querySelector('#english-now .english-flow-now');
    window.said = [];
    new MutationObserver(() => window.said.push(told.textContent))
      .observe(told, { subtree: true, childList: true, characterData: true });
  });
  let last = 0;
  const english = page.getByRole('button', { name: 'English', exact: true });
  for (const [t, n, hidden] of moments) {
    const what = `at ${t} ms${hidden ? ', the panel hidden meanwhile' : ''}`;
    if (hidden) await english.click();
    assert.equal(await runTo(page, t), t);
    if (hidden) await english.click();
    const shown = await list.getByRole('listitem').evaluateAll((items) => items.map((li, k) => {
      const box = li.closest('.english-flows-box').getBoundingClientRect(), r = li.getBoundingClientRect();
      return { n: k + 1, current: li.getAttribute('aria-current'), weight: getComputedStyle(li).fontWeight,
        inView: r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5 };
    }));
    const marked = shown.filter((s) => s.current === 'true');
    assert.deepEqual(marked.map((s) => s.n), [n], `${what}: the stretch marked`);
    assert.ok(marked[0].inView, `${what}: stretch ${n} is in view in its box`);
    assert.deepEqual([...new Set(shown.map((s) => (s.n === n ? 'marked ' : '') + s.weight))].sort(),
      ['400', 'marked 700'], `${what}: the stretch under way in bold, the others not`);
    assert.equal(collapse(await told.innerText()), `Now: ${captions[n - 1].en} ${captions[n - 1].uk}`, what);
    assert.deepEqual(await told.locator('[lang]').evaluateAll((spans) => spans.map((s) => s.lang)), ['en', 'uk']);
    // Told once as the stretch changes, not again while it lasts.
    const said = await page.evaluate(() => window.said.splice(0));
    assert.deepEqual(said.map(collapse), n === last ? [] : [`Now: ${captions[n - 1].en} ${captions[n - 1].uk}`],
      `${what}: what the live line said`);
    last = n;
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', `${what}: the focus`);
  }
  // Back on the menu the panel tells no stretch.
  await page.keyboard.press('x');
  assert.equal(await runTo(page, 75000), 75000);
  assert.equal(await heading(page), 'The menu');
  assert.equal(await page.locator('#english-now .english-flow-now, #english-now .english-flows').count(), 0);
  noProblems(page);
  await page.context().close();
});
