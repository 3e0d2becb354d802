// The page's figures for the README (a measurement, not a test): the
// download's gzip size, the time from navigation to the menu's first frame,
// and the spread of whole frame times over `frames` frames of the tutorial,
// in headless Chromium on this machine. With a file name it also saves the
// tutorial on a phone's viewport (844 x 390 at three device pixels a point,
// touch controls shown) as the README's picture. Needs the built page and
// tests/web's node_modules (tests/web/run.sh installs them).
//   node tools/web/measure.mjs [frames] [phone.png]
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, openPage, pageDir, serve, summary, waitFor } from '../../tests/web/harness.mjs';

const frames = Number(process.argv[2] || 600);
const phoneShot = process.argv[3];
let raw = 0, gz = 0;
const files_MB = {};
for (const name of readdirSync(pageDir)) {
  const data = readFileSync(join(pageDir, name));
  raw += data.length;
  gz += gzipSync(data, { level: 9 }).length;
  files_MB[name] = +(data.length / 1e6).toFixed(2);
}
const server = await serve();
const browser = await launch();
try {
  const context = await browser.createBrowserContext();
  const { page } = await openPage(context, server.url, { viewport: { width: 1280, height: 720 } });
  // The game's own count, from its start-up to its first frame.
  let logged = null;
  page.on('console', (m) => { logged ??= /^first frame after ([\d.]+) ms/.exec(m.text())?.[1] ?? null; });
  await page.waitForFunction(() => window.rewildFirstFrameAt !== undefined, { timeout: 60000 });
  const firstFrame = await page.evaluate(() => window.rewildFirstFrameAt);
  await waitFor(page, (s) => s.scene === 'scenes/ui/main_menu', 'the menu');
  await page.evaluate(() => window.rewildOpenScene('scenes/maps/tutorial/TutorialLevel'));
  await waitFor(page, (s) => s.player && s.level, 'the tutorial');
  await page.evaluate(() => window.rewildResetFrameTimes());
  const s = await waitFor(page, (t) => t.frame_ms.frames >= frames, `${frames} frames`, 120000);
  console.log(JSON.stringify({
    download_MB: +(raw / 1e6).toFixed(2),
    download_gzip_MB: +(gz / 1e6).toFixed(2),
    files_MB,
    first_frame_ms: Math.round(firstFrame),
    first_frame_logged_ms: logged === null ? null : Number(logged),
    tutorial_frame_ms: s.frame_ms,
  }));
  if (phoneShot) {
    const phone = await browser.createBrowserContext();
    const { page: p } = await openPage(phone, server.url, {
      viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
    });
    await waitFor(p, (t) => t.scene === 'scenes/ui/main_menu', 'the menu on the phone');
    await p.evaluate(() => window.rewildOpenScene('scenes/maps/tutorial/TutorialLevel'));
    await waitFor(p, (t) => t.player && t.level && t.frames > 120, 'the tutorial on the phone');
    await new Promise((r) => setTimeout(r, 1500));
    await p.screenshot({ path: phoneShot });
  }
} finally {
  await browser.close();
  server.stop();
}
