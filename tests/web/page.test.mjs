// The web page in headless Chromium: the menu, the keyboard, the touch
// controls on a phone, storage across a reload, and sound.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { frames, openPage, PHONE, pixels, root, servedBrowser, summary, viewToPage, waitFor } from './harness.mjs';

const DESKTOP = { width: 1280, height: 720 };
// Every level of the game, the tutorial first: each map folder's scene.
const LEVELS = readdirSync(join(root, 'assets', 'scenes', 'maps'), { withFileTypes: true })
  .filter((d) => d.isDirectory())
  .flatMap((d) => readdirSync(join(root, 'assets', 'scenes', 'maps', d.name))
    .filter((f) => f.endsWith('.scene.json'))
    .map((f) => `scenes/maps/${d.name}/${f.replace('.scene.json', '')}`))
  .sort((a, b) => (a.includes('tutorial') ? -1 : b.includes('tutorial') ? 1 : a.localeCompare(b)));

const shared = servedBrowser();

const onMenu = (s) => s.scene === 'scenes/ui/main_menu' && s.frames > 10;
const near = (c, want, tol = 40) => c.every((v, i) => Math.abs(v - want[i]) <= tol);

async function freshPage(options) {
  const context = await shared.browser.createBrowserContext();
  const opened = await openPage(context, shared.server.url, options);
  await waitFor(opened.page, onMenu, 'the main menu');
  return { ...opened, context };
}

describe('desktop', () => {
  test('the page loads without console errors and shows the main menu', async () => {
    const { page, errors, context } = await freshPage({ viewport: DESKTOP });
    await frames(page, 20);
    const shot = await pixels(page);
    const at = async (x, y) => { const p = await viewToPage(page, x, y); return shot.at(p.x, p.y); };
    // The Start button's dark green face, the title's cream letters, and
    // no Quit button below Settings (a page cannot close itself).
    assert.ok(near(await at(560, 324), [36, 72, 48]), `Start button: ${await at(560, 324)}`);
    // The title: cream letters over the sky, a good share of its box.
    let cream = 0, probes = 0;
    for (let y = 130; y <= 180; y += 5) {
      for (let x = 510; x <= 770; x += 5, ++probes) {
        if ((await at(x, y)).every((v) => v > 200)) ++cream;
      }
    }
    assert.ok(cream > probes * 0.15, `title: ${cream} of ${probes} probes cream`);
    const belowSettings = await at(640, 510);
    assert.ok(!near(belowSettings, [36, 72, 48], 25), `where Quit was: ${belowSettings}`);
    const s = await summary(page);
    assert.equal(s.menu.focused, 'StartButton');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('keys start the tutorial, walk the robot and switch the era', async () => {
    const { page, errors, context } = await freshPage({ viewport: DESKTOP });
    await page.keyboard.press('Enter');
    let s = await waitFor(page, (t) => t.player && t.level && t.level.id !== undefined && !t.loading.shown,
      'the tutorial after the loading screen');
    assert.equal(s.scene, LEVELS[0]);
    const startX = s.player.x;
    await page.keyboard.down('ArrowRight');
    s = await waitFor(page, (t) => t.player.x > startX + 40, 'the robot walking right');
    await page.keyboard.up('ArrowRight');
    const past = s.player.is_in_future;
    await page.keyboard.press('e');
    s = await waitFor(page, (t) => t.player.is_in_future !== past, 'the era switching');
    assert.equal(s.level.is_future, !past);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

test('Alt+Enter and the page\'s button go full screen, and the game knows it', async () => {
  const { page, errors, context } = await freshPage({ viewport: DESKTOP });
  const isFull = () => page.evaluate(() => !!document.fullscreenElement);
  const altEnter = async () => {
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
  };
  await altEnter();
  await waitFor(page, (t) => t.menu.window.fullscreen, 'the game in full screen');
  assert.equal(await isFull(), true);
  await altEnter();
  await waitFor(page, (t) => !t.menu.window.fullscreen, 'the game back in its window');
  assert.equal(await isFull(), false);
  // The page's button: the game follows what the browser did.
  await page.click('#fullscreen');
  await waitFor(page, (t) => t.menu.window.fullscreen, 'the game following the page into full screen');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the picture keeps its 16:9 box, sharp, at any size and pixel density', async () => {
  const { page, errors, context } = await freshPage({ viewport: DESKTOP });
  for (const viewport of [
    { width: 900, height: 800, deviceScaleFactor: 2 },  // taller than 16:9: bars above and below
    { width: 1500, height: 500, deviceScaleFactor: 1.5 }, // wider: bars at the sides
    { width: 844, height: 390, deviceScaleFactor: 3 },
  ]) {
    await page.setViewport(viewport);
    await frames(page, 10);
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const b = c.getBoundingClientRect();
      return { w: b.width, h: b.height, left: b.left, top: b.top, pw: c.width, ph: c.height };
    });
    const what = `${JSON.stringify(viewport)} -> ${JSON.stringify(box)}`;
    assert.ok(Math.abs(box.w / box.h - 16 / 9) < 0.01, what);
    assert.ok(Math.abs(box.w - viewport.width) < 1 || Math.abs(box.h - viewport.height) < 1, `fills one side: ${what}`);
    assert.ok(Math.abs(box.left * 2 + box.w - viewport.width) < 1 && Math.abs(box.top * 2 + box.h - viewport.height) < 1,
      `centred: ${what}`);
    // Drawn at the screen's own pixels, not stretched from fewer.
    assert.ok(Math.abs(box.pw - box.w * viewport.deviceScaleFactor) <= 2, `backing size: ${what}`);
  }
  assert.deepEqual(errors, []);
  await context.close();
});

describe('storage and sound', () => {
  const click = async (page, x, y) => {
    const p = await viewToPage(page, x, y);
    await page.mouse.click(p.x, p.y);
    await frames(page, 5);
  };

  test('a language chosen in the settings and the continue point survive a reload', async () => {
    const { page, errors, context } = await freshPage({ viewport: DESKTOP });
    assert.equal((await summary(page)).menu.continue_enabled, false);
    await click(page, 640, 448); // Settings
    await click(page, 640, 263); // Language
    await click(page, 640, 340); // the second language
    const chosen = (await summary(page)).locale;
    assert.match(chosen, /^ru/);
    await click(page, 640, 297); // Back
    await click(page, 640, 324); // Start: the tutorial becomes the continue point
    await waitFor(page, (t) => t.scene === LEVELS[0], 'the tutorial');
    await page.waitForFunction(() => window.rewildSettled(), { timeout: 10000 });
    await page.reload({ waitUntil: 'load' });
    const s = await waitFor(page, onMenu, 'the main menu after the reload');
    assert.equal(s.locale, chosen);
    assert.equal(s.menu.continue_enabled, true);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('sound starts on the first click and the mix is not silent', async () => {
    const { page, errors, context } = await freshPage({ viewport: DESKTOP });
    // Headless Chromium may let sound start before any input; a player's
    // browser waits for this click.
    await page.mouse.click(5, 5); // outside the menu's buttons
    await page.waitForFunction(() => window.rewildAudioState() === 'running', { timeout: 10000 });
    // The menu's music: some block within a few seconds carries sound.
    await page.waitForFunction(() => window.rewildAudioLevel() > 0.001, { timeout: 15000, polling: 100 });
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('phone', () => {
  // Fingers as the touch screen sends them, through the DevTools protocol.
  async function touch(cdp, type, points) {
    await cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map(([id, x, y]) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }
  // A finger landing on the view's point (x, y) and lifting a few frames on.
  async function tap(page, cdp, x, y) {
    const at = await viewToPage(page, x, y);
    await touch(cdp, 'touchStart', [[0, at.x, at.y]]);
    await frames(page, 3);
    await touch(cdp, 'touchEnd', []);
    await frames(page, 5);
  }
  async function tapControl(page, cdp, name) {
    const r = await page.evaluate((n) => window.rewildControlRect(n), name);
    assert.ok(r, `${name} on screen`);
    await tap(page, cdp, r.x + r.width / 2, r.y + r.height / 2);
  }

  test('the menus by taps: a language in the settings, then Start into the tutorial', async () => {
    const { page, errors, context } = await freshPage({ viewport: PHONE });
    const cdp = await page.createCDPSession();
    await tapControl(page, cdp, 'SettingsButton');
    assert.equal((await summary(page)).menu.settings_open, true);
    await tapControl(page, cdp, 'LanguageOption');
    await tap(page, cdp, 640, 340); // the list's second language
    assert.match((await summary(page)).locale, /^ru/);
    await tapControl(page, cdp, 'BackButton');
    assert.equal((await summary(page)).menu.settings_open, false);
    await tapControl(page, cdp, 'StartButton');
    const s = await waitFor(page, (t) => t.scene === LEVELS[0] && t.player && !t.loading.shown,
      'the tutorial after the loading screen');
    assert.equal(s.touch.shown, true);
    assert.deepEqual(errors, []);
    await context.close();
  });

  for (const scene of LEVELS) {
    test(`the joystick moves the robot, Jump jumps and Time switches the era in ${scene}`, async () => {
      const { page, errors, context } = await freshPage({ viewport: PHONE });
      await page.evaluate((id) => window.rewildOpenScene(id), scene);
      await waitFor(page, (t) => t.scene === scene && t.player && t.level && t.touch, `${scene} to open`);
      await frames(page, 30);
      let s = await summary(page);
      assert.equal(s.touch.shown, true, 'the controls are on screen');
      const { joystick, buttons } = s.touch;
      const cdp = await page.createCDPSession();
      const stick = await viewToPage(page, joystick.x + joystick.radius, joystick.y);
      const jump = await viewToPage(page, buttons.jump.x, buttons.jump.y);
      const time = await viewToPage(page, buttons.switch_time.x, buttons.switch_time.y);
      const startX = s.player.x;
      await touch(cdp, 'touchStart', [[0, stick.x, stick.y]]);
      s = await waitFor(page, (t) => t.player.x > startX + 20, 'the robot walking right on the joystick');
      // A second finger on Jump while the first holds the joystick.
      const floorY = s.player.y;
      await touch(cdp, 'touchStart', [[0, stick.x, stick.y], [1, jump.x, jump.y]]);
      await waitFor(page, (t) => t.player.y < floorY - 8, 'the robot jumping on Jump');
      await touch(cdp, 'touchEnd', [[0, stick.x, stick.y]]);
      // Then Time, the joystick still held.
      s = await summary(page);
      const past = s.player.is_in_future;
      await touch(cdp, 'touchStart', [[0, stick.x, stick.y], [2, time.x, time.y]]);
      await frames(page, 3);
      await touch(cdp, 'touchEnd', [[0, stick.x, stick.y]]);
      await touch(cdp, 'touchEnd', []);
      s = await waitFor(page, (t) => t.player.is_in_future !== past, 'the era switching on Time');
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});
