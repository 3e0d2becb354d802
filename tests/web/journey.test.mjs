// The whole journey in the page: from the main menu through the tutorial and
// the seven levels to the good ending and back, played by the desktop's
// journey replay on the page's fixed clock: once with keys on a desktop's
// viewport, once by touch alone on a phone's. Minutes long, so only
// `tests/web/run.sh --journey` runs it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { openPage, PHONE, root, servedBrowser, summary, waitFor } from './harness.mjs';
import { touchScript } from './touch_script.mjs';

const SCRIPT = join(root, 'tests', 'game', 'replays', 'journey_good.input');
const MENU = 'scenes/ui/main_menu';
const TUTORIAL = 'scenes/maps/tutorial/TutorialLevel';
const ENDING = 'scenes/ui/ending_screen';
const ROUTE = [
  MENU,
  TUTORIAL,
  'scenes/maps/level_1/Level1',
  'scenes/maps/level_2/Level2',
  'scenes/maps/level_3/Level3',
  'scenes/maps/level_4/Level4',
  'scenes/maps/level_5/Level5',
  'scenes/maps/level_6/Level6',
  'scenes/maps/level_7/Level7',
  ENDING,
  MENU,
];
// Physics steps per display frame (the picture is drawn once per frame); the
// phone's frames, at three device pixels a point, cost more to draw.
const stepsPerFrame = (otherwise) => Number(process.env.REWILD_JOURNEY_STEPS_PER_FRAME || otherwise);
const LIMIT_MS = Number(process.env.REWILD_JOURNEY_LIMIT_S || 1800) * 1000;

const shared = servedBrowser();

const onMenu = (s) => s.scene === MENU && s.menu?.focused === 'StartButton' && s.frames > 10;

// Plays `script` from the menu the page shows and follows it along ROUTE.
async function playJourney(page, errors, script, steps) {
  const started = Date.now();
  await page.evaluate((text, n) => window.rewildPlayInput(text, n), script, steps);
  // Every scene on the way, in order, and the summary the ending showed.
  const visited = [MENU];
  let ending = null;
  let last = null;
  while (Date.now() - started < LIMIT_MS) {
    last = await summary(page);
    if (last.scene && last.scene !== visited.at(-1)) {
      visited.push(last.scene);
      console.log(`${((Date.now() - started) / 1000).toFixed(1)} s: ${last.scene} at step ${last.physics_steps}`);
    }
    if (last.scene === ENDING && last.ending && !ending) ending = last;
    const done = !last.input_script.playing;
    if (done && last.scene === MENU && !last.loading.shown && visited.length === ROUTE.length) break;
    // Played out anywhere else, or a level reloaded: the route was lost.
    if ((done && last.scene !== ENDING && last.scene !== MENU) || last.level?.reloads > 0) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  console.log(`journey: ${((Date.now() - started) / 1000).toFixed(1)} s of wall time; last summary: ${JSON.stringify(last)}`);
  assert.deepEqual(visited, ROUTE, `last summary: ${JSON.stringify(last)}`);
  assert.ok(ending, 'the ending screen was seen');
  assert.equal(ending.ending.good, true);
  assert.ok(Math.abs(ending.ending.restoration - (66.5 / 70) * 100) < 1e-9, `restoration ${ending.ending.restoration}`);
  assert.equal(ending.level, null);
  // Accepted: back in the menu with the focus on Start, the script played out.
  assert.equal(last.menu.focused, 'StartButton');
  assert.equal(last.input_script.fed, last.input_script.events);
  assert.deepEqual(errors, []);
}

test('the journey replay plays from the main menu to the good ending and back', async () => {
  const { page, errors } = await openPage(shared.browser, shared.server.url, { viewport: { width: 1280, height: 720 } });
  await waitFor(page, onMenu, 'the main menu');
  await playJourney(page, errors, readFileSync(SCRIPT, 'utf8'), stepsPerFrame(4));
  await page.close();
});

test('on a phone the same journey plays by touch alone', async () => {
  // Where the game puts the touch controls on this screen, read in a level
  // of a page of its own, so the journey's page starts as a player's does.
  const probe = await shared.browser.createBrowserContext();
  const { page: peek } = await openPage(probe, shared.server.url, { viewport: PHONE });
  await waitFor(peek, onMenu, 'the main menu');
  await peek.evaluate((id) => window.rewildOpenScene(id), TUTORIAL);
  const { touch } = await waitFor(peek, (s) => s.touch?.shown, 'the touch controls');
  await probe.close();

  const context = await shared.browser.createBrowserContext();
  const { page, errors } = await openPage(context, shared.server.url, { viewport: PHONE });
  await waitFor(page, onMenu, 'the main menu');
  const start = await page.evaluate(() => window.rewildControlRect('StartButton'));
  const cssPerView = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width / 1280);
  const script = touchScript(readFileSync(SCRIPT, 'utf8'), touch, {
    taps: [
      { x: start.x + start.width / 2, y: start.y + start.height / 2, fires: 'lift' }, // Start
      { x: 640, y: 360, fires: 'land' }, // the ending screen, anywhere
    ],
    cssPerView,
  });
  assert.doesNotMatch(script, /press|release|key|click/, 'no key and no mouse in the script');
  await playJourney(page, errors, script, stepsPerFrame(8));
  await context.close();
});
