// Shared set-up for the page's tests: the built page served on a free
// localhost port with the isolation headers, and Debian's Chromium driven
// headless through puppeteer-core (no browser download).
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
export const root = join(here, '..', '..');
// A phone held sideways: 844 x 390 points at three device pixels a point,
// with a touch screen.
export const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
export const pageDir = process.env.REWILD_WEB_DIR || join(root, 'build', 'web', 'bin');

function findChromium() {
  if (process.env.REWILD_CHROMIUM) return process.env.REWILD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no Chromium on PATH (set REWILD_CHROMIUM)');
}

// Starts the server; resolves to { url, stop }.
export function serve() {
  if (!existsSync(join(pageDir, 'rewild.js'))) {
    throw new Error(`no page in ${pageDir}: run tools/web/build.sh`);
  }
  const server = spawn('python3', [join(root, 'tools', 'web', 'serve.py'), pageDir, '--port', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.stdout.once('data', (chunk) => {
      resolve({ url: chunk.toString().trim(), stop: () => server.kill() });
    });
  });
}

export async function launch() {
  const args = [
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic',
    // WebGL on the CPU: the test machine has no GPU.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    // The first click is what lets sound start, as for a player.
    '--autoplay-policy=user-gesture-required',
  ];
  // Chromium refuses to start as root without this; players are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args });
}

// A page that records console errors and uncaught exceptions.
// One server and one browser for a whole test file: started before its
// tests, stopped after them. Read `.server` and `.browser` inside the tests.
export function servedBrowser() {
  const shared = { server: null, browser: null };
  before(async () => {
    shared.server = await serve();
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.stop();
  });
  return shared;
}

export async function openPage(browser, url, { viewport } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  if (viewport) await page.setViewport(viewport);
  await page.goto(url, { waitUntil: 'load' });
  return { page, errors };
}

export function summary(page) {
  return page.evaluate(() => window.rewildSummary());
}

// Polls `check(summary)` until it holds; throws with the last summary.
export async function waitFor(page, check, what, timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < until) {
    try {
      last = await summary(page);
      if (check(last)) return last;
    } catch { /* not started yet */ }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}; last summary: ${JSON.stringify(last)}`);
}

// The page's frames are the browser's: waits for `n` more of them.
export async function frames(page, n) {
  const start = (await summary(page)).frames;
  return waitFor(page, (s) => s.frames >= start + n, `${n} frames`);
}

// The page as pixels: a screenshot decoded (8-bit RGB/RGBA PNG, as Chromium
// writes them) into { width, height, at(x, y) -> [r, g, b] }.
export async function pixels(page) {
  const { inflateSync } = await import('node:zlib');
  const png = Buffer.from(await page.screenshot({ type: 'png' }));
  let pos = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos);
    const type = png.toString('ascii', pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG layout');
      channels = { 2: 3, 6: 4 }[body[9]];
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? out[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + i] = v & 255;
    }
  }
  return {
    width, height,
    at: (x, y) => { const o = (Math.round(y) * width + Math.round(x)) * channels; return [out[o], out[o + 1], out[o + 2]]; },
  };
}

// Where a point of the game's 1280 x 720 view lands on the page.
export async function viewToPage(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + (x / 1280) * r.width, y: r.top + (y / 720) * r.height };
}
