// The page in a real browser (Debian's chromium, driven by puppeteer-core), served over HTTP on
// 127.0.0.1 as a visitor gets it.
//   node browser.js SITE_DIR NIBBLERS_RENDER WORK_DIR NODE_MODULES SOURCE_DIR NIBBLERS_MAKE_KIND
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const { makeDesktop, encodePng, decodePng, hashRgba } = require('./pictures.js');

const [siteDir, renderTool, workDir, nodeModules, sourceDir, makeKindTool] = process.argv.slice(2);
const puppeteer = require(path.resolve(nodeModules, 'puppeteer-core'));
const kindsDir = path.join(sourceDir, 'resources', 'kinds');
const seed = 4242;
const ticks = 25;

// python3 -m http.server on a free port; resolves with the server and its address.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1'],
      { cwd: siteDir, stdio: ['ignore', 'pipe', 'ignore'] });
    const timer = setTimeout(() => reject(new Error('http.server did not start')), 10000);
    server.stdout.on('data', (chunk) => {
      const m = /port (\d+)/.exec(String(chunk));
      if (m) {
        clearTimeout(timer);
        resolve({ server, base: `http://127.0.0.1:${m[1]}/` });
      }
    });
    server.on('error', reject);
  });
}

async function waitFor(check, what, limitMs = 10000) {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function openPage(browser, base, query = '?still') {
  const page = await browser.newPage();
  page.on('pageerror', (e) => { throw e; });
  page.on('dialog', (d) => d.accept());
  await page.goto(base + query);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 20000 });
  return page;
}

// The canvas as RGBA, hashed like the native frames.
const canvasHash = (page) => page.evaluate(() => {
  const c = document.getElementById('screen');
  const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let h = 0x811c9dc5;
  for (let i = 0; i < data.length; ++i) if ((i & 3) !== 3) h = Math.imul(h ^ data[i], 16777619) >>> 0;
  return h.toString(16).padStart(8, '0');
});

// Drops files (name and bytes) on an element, as a visitor dropping them from a file manager.
async function dropFiles(page, selector, files) {
  await page.evaluate(async (sel, list) => {
    const transfer = new DataTransfer();
    for (const f of list) transfer.items.add(new File([Uint8Array.from(atob(f.data), (c) => c.charCodeAt(0))], f.name));
    document.querySelector(sel).dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, selector, files.map((f) => ({ name: f.name, data: Buffer.from(f.bytes).toString('base64') })));
}

// A creature drawn on a transparent background, facing up, its legs in one of two steps: a body
// of colours in every channel, edges half transparent on both sides of the opaque threshold.
function drawCreature(step, width = 27, height = 35) {
  const rgba = new Uint8Array(width * height * 4);
  const put = (x, y, r, g, b, a) => rgba.set([r, g, b, a], (y * width + x) * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const dx = (x - 13) / 7, dy = (y - 19) / 13;
      const d = dx * dx + dy * dy;
      if (d < 0.75) put(x, y, 40 + 7 * x, 200 - 5 * y, (x * y * 13) & 255, 255);
      else if (d < 1) put(x, y, 250, 120 + x, 3 * y, [129, 200, 127, 40][(x + y) % 4]);
      const leg = (y - 12 - 4 * step) % 9 === 0 && y > 8 && y < 30;
      if (leg && (x === 4 || x === 5 || x === 21 || x === 22)) put(x, y, 30, 30, 30, 255);
    }
  }
  put(13, 2, 255, 255, 0, 255);  // a feeler ahead of the head
  return { width, height, rgba };
}

async function runSeeded(page) {
  return page.evaluate((s, n) => {
    if (!globalThis.nibblers.startRun({ seed: s })) return 'did not start';
    for (let t = 0; t < n; ++t) if (globalThis.nibblers.tick() < 0) return `tick ${t} failed`;
    return document.getElementById('status').textContent;
  }, seed, ticks);
}

const tests = {
  async 'the sample desktop runs'(browser, base) {
    const page = await openPage(browser, base);
    const before = await canvasHash(page);
    assert.deepStrictEqual(await page.evaluate(() => globalThis.nibblers.desktopSize()), [1280, 800]);
    assert.match(await page.$eval('#install', (a) => a.href), /^https:\/\/github\.com\/.+\/releases$/);
    assert.match(await page.$eval('#help', (p) => p.textContent), /nibbler/i);
    assert.strictEqual(await runSeeded(page), '');
    assert.notStrictEqual(await canvasHash(page), before, 'nothing was drawn');
    await page.close();
  },

  async 'a dropped picture and a chosen file become the desktop'(browser, base) {
    const page = await openPage(browser, base);
    for (const [how, picture] of [['dropped', makeDesktop(200, 120, 3)], ['chosen', makeDesktop(150, 90, 4)]]) {
      const file = path.join(workDir, `${how}.png`);
      fs.writeFileSync(file, encodePng(picture));
      if (how === 'dropped') await dropFiles(page, '#drop', [{ name: 'shot.png', bytes: fs.readFileSync(file) }]);
      else await (await page.$('#picture')).uploadFile(file);
      await waitFor(async () => {
        const size = await page.evaluate(() => globalThis.nibblers.desktopSize());
        return size[0] === picture.width && size[1] === picture.height;
      }, `the ${how} picture`);
      assert.strictEqual(await canvasHash(page), hashRgba(picture.rgba), `the ${how} picture is not shown as it is`);
    }
    await page.close();
  },

  async 'a settings file imported and exported is the same, byte for byte'(browser, base) {
    const page = await openPage(browser, base);
    const downloads = path.join(workDir, 'downloads');
    fs.rmSync(downloads, { recursive: true, force: true });
    fs.mkdirSync(downloads, { recursive: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    // A file as the Windows saver writes it (CR LF, a kind with a Windows path), and an LF-only one.
    const header = 'This file contains settings for the nibblers screensaver (https://github.com/nibblers-saver/nibblers). You may delete this file without trouble.';
    const files = {
      'windows.cfg': [header, ' 250 ', ' 32 ', ' 1 ', ' 1 ', ' 12632256 ', 'C:\\Users\\Ann\\Pictures\\b.jpg', ' 2 ', ' 77 ', ' 0 ',
        ' 40 ', ' 2 ', '<default nibbler>', ' 100 ', 'C:\\kinds\\ant.nibbler', ' 35 '].join('\r\n') + '\r\n',
      'lf.cfg': fs.readFileSync(path.join(sourceDir, 'tests', 'fixtures', 'settings', 'defaults.cfg'), 'latin1').replace(/\r\n/g, '\n'),
    };
    for (const [name, content] of Object.entries(files)) {
      const file = path.join(workDir, name);
      fs.writeFileSync(file, content, 'latin1');
      await (await page.$('#import')).uploadFile(file);
      await waitFor(() => page.evaluate((n) => document.getElementById('status').textContent.includes(n), name), 'the import');
      for (const f of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, f));
      await page.click('#export');
      const exported = path.join(downloads, 'nibblersConfig.cfg');
      await waitFor(() => fs.existsSync(exported) && fs.statSync(exported).size > 0, 'the export');
      assert.ok(fs.readFileSync(exported).equals(fs.readFileSync(file)), `${name}: the exported file differs`);
    }
    // The form shows the imported values, and keeps them over a reload (local storage).
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    const form = await page.evaluate(() => globalThis.nibblers.form());
    assert.strictEqual(form.count, '9');
    await page.close();
  },

  async 'the settings panel corrects as the dialog does and warns above 100 nibblers'(browser, base) {
    const page = await openPage(browser, base);
    const shown = [];
    page.on('dialog', (d) => shown.push(d.message()));
    const type = async (field, value) => {
      const box = await page.$(`input[data-field="${field}"]`);
      await box.click({ clickCount: 3 });
      await box.type(value);
      await page.click('#settings-title');  // leaving the field
    };
    // Field numbers: 0 count, 1 hunger, 2 angles, 3 interval.
    for (const [field, typed, shows] of [[2, '3', '4'], [2, '40', '32'], [1, '250', '100'], [3, '0', '1'], [0, '0', '1']]) {
      await type(field, typed);
      const key = ['count', 'hunger', 'angles', 'interval'][field];
      await waitFor(() => page.evaluate((k, v) => globalThis.nibblers.form()[k] === v, key, shows), `${key} ${typed} shown as ${shows}`);
    }
    assert.deepStrictEqual(shown, []);
    await type(0, '150');
    await waitFor(() => shown.length === 1, 'the high-count warning');
    assert.match(shown[0], /nibblers/i);
    await page.close();
  },

  async 'a dropped kind runs as itself, and the canvas equals the native frame'(browser, base) {
    const page = await openPage(browser, base);
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    const desktop = makeDesktop(240, 160, 9);
    const desktopFile = path.join(workDir, 'kind-desktop.png');
    fs.writeFileSync(desktopFile, encodePng(desktop));
    await (await page.$('#picture')).uploadFile(desktopFile);
    await waitFor(async () => (await page.evaluate(() => globalThis.nibblers.desktopSize()))[0] === 240, 'the desktop');
    await dropFiles(page, '#drop', ['ant.nibbler', 'ant.bmp'].map((name) => ({ name, bytes: fs.readFileSync(path.join(kindsDir, name)) })));
    await waitFor(() => page.evaluate(() => globalThis.nibblers.form().files.includes('/own/ant.nibbler')), 'the kind in the list');
    const count = await page.$('input[data-field="0"]');
    await count.click({ clickCount: 3 });
    await count.type('40');
    await page.click('#ok');
    await waitFor(() => page.evaluate(() => globalThis.nibblers.form().count === '40'), 'the stored count');
    assert.strictEqual(await runSeeded(page), '', 'the kind fell back');
    const webHash = await canvasHash(page);

    // The same settings for the native tool, with the kind where it lies in the sources.
    const exported = Buffer.from(await page.evaluate(() => Array.from(globalThis.nibblers.settingsBytes()))).toString('latin1');
    assert.ok(exported.includes('/own/ant.nibbler'));
    const nativeCfg = path.join(workDir, 'kind.cfg');
    fs.writeFileSync(nativeCfg, exported.replace('/own/ant.nibbler', path.join(kindsDir, 'ant.nibbler')), 'latin1');
    const nativeFrame = path.join(workDir, 'kind-native.png');
    const said = execFileSync(renderTool, [desktopFile, nativeCfg, String(seed), String(ticks), nativeFrame], { encoding: 'utf8' });
    assert.match(said, /40 nibblers/);
    assert.strictEqual(webHash, hashRgba(decodePng(fs.readFileSync(nativeFrame)).rgba), 'the canvas differs from the native frame');
    await page.close();
  },

  async 'dropped drawings become a kind as nibblers-make-kind makes it, and it runs as the native one'(browser, base) {
    const page = await openPage(browser, base);
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    const dir = path.join(workDir, 'drawn');
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    // Refusals are said on the page: nothing opaque, no picture at all.
    const empty = { width: 9, height: 7, rgba: new Uint8Array(9 * 7 * 4).fill(127) };
    for (const [name, bytes, said] of [['ghost.png', encodePng(empty, { alpha: true }), 'No kind made from ghost.png: no opaque pixel'],
      ['broken.png', Buffer.from('not a picture'), 'No kind made: a picture could not be read']]) {
      await dropFiles(page, '#drawing-drop', [{ name, bytes }]);
      await waitFor(() => page.evaluate((s) => document.getElementById('status').textContent.startsWith(s), said), `the refusal of ${name}`);
    }

    const frames = [0, 1].map((step) => {
      const file = path.join(dir, `crawler-${step + 1}.png`);
      fs.writeFileSync(file, encodePng(drawCreature(step), { alpha: true }));
      return file;
    });
    const desktop = makeDesktop(200, 150, 11);
    const desktopFile = path.join(dir, 'desktop.png');
    fs.writeFileSync(desktopFile, encodePng(desktop));
    await (await page.$('#picture')).uploadFile(desktopFile);
    await waitFor(async () => (await page.evaluate(() => globalThis.nibblers.desktopSize()))[0] === 200, 'the desktop');
    // Dropped in the wrong order: frames go in the order of their names.
    await dropFiles(page, '#drawing-drop', [...frames].reverse().map((f) => ({ name: path.basename(f), bytes: fs.readFileSync(f) })));
    await waitFor(() => page.evaluate(() => globalThis.nibblers.form().files.includes('/own/crawler-1.nibbler')), 'the kind in the list');
    // 30 nibblers, of the default kind and the made one.
    const count = await page.$('input[data-field="0"]');
    await count.click({ clickCount: 3 });
    await count.type('30');
    await page.click('#ok');
    await waitFor(() => page.evaluate(() => globalThis.nibblers.form().count === '30'), 'the stored count');
    assert.strictEqual(await runSeeded(page), '', 'the kind fell back');
    const webHash = await canvasHash(page);

    // The native tool makes the same two files from the same pictures; the page offers them.
    execFileSync(makeKindTool, frames, { stdio: ['ignore', 'ignore', 'inherit'] });
    const offered = await page.evaluate(async () => Object.fromEntries(await Promise.all([...document.querySelectorAll('#made a')].map(
      async (a) => [a.download, Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer()))]))));
    assert.deepStrictEqual(Object.keys(offered).sort(), ['crawler-1.bmp', 'crawler-1.nibbler']);
    for (const [name, bytes] of Object.entries(offered)) {
      fs.writeFileSync(path.join(dir, `page-${name}`), Buffer.from(bytes));  // kept for a look when they differ
      assert.ok(Buffer.from(bytes).equals(fs.readFileSync(path.join(dir, name))), `${name} differs from the native one`);
    }

    const exported = Buffer.from(await page.evaluate(() => Array.from(globalThis.nibblers.settingsBytes()))).toString('latin1');
    assert.ok(exported.includes('/own/crawler-1.nibbler'));
    const nativeCfg = path.join(dir, 'drawn.cfg');
    fs.writeFileSync(nativeCfg, exported.replace('/own/crawler-1.nibbler', path.join(dir, 'crawler-1.nibbler')), 'latin1');
    const nativeFrame = path.join(dir, 'native.png');
    const said = execFileSync(renderTool, [desktopFile, nativeCfg, String(seed), String(ticks), nativeFrame], { encoding: 'utf8' });
    assert.match(said, /30 nibblers/);
    assert.notStrictEqual(webHash, hashRgba(desktop.rgba), 'nothing was drawn');
    assert.strictEqual(webHash, hashRgba(decodePng(fs.readFileSync(nativeFrame)).rgba), 'the canvas differs from the native frame');
    await page.close();
  },

  async 'full screen ends on a key, a click and the sixth movement'(browser, base) {
    const page = await openPage(browser, base);
    const cases = [['key', () => page.keyboard.press('a')], ['click', () => page.mouse.click(300, 300)],
      ['sixth movement', async () => {
        // The first position seen is remembered; five movements from it are counted.
        for (let i = 0; i <= 5; ++i) await page.mouse.move(200 + 10 * i, 200);
        assert.ok(await page.evaluate(() => globalThis.nibblers.running()), 'five movements ended it');
        await page.mouse.move(300, 200);
      }]];
    for (const [what, act] of cases) {
      await page.mouse.move(200, 200);
      await page.click('#start');
      await waitFor(() => page.evaluate(() => globalThis.nibblers.running() && document.fullscreenElement !== null), 'full screen');
      await act();
      await waitFor(() => page.evaluate(() => !globalThis.nibblers.running() && document.fullscreenElement === null), `the end on a ${what}`);
    }
    await page.close();
  },

  // Headless chromium has no screen of its own: with the two fake-capture flags alone the video
  // source does not start; with a fake device as well, the capture is chromium's test picture.
  async '"Use my screen" takes the (fake) capture as the desktop and runs full screen'(browser, base) {
    const page = await openPage(browser, base);
    await page.click('#capture');
    await waitFor(async () => {
      const size = await page.evaluate(() => globalThis.nibblers.desktopSize());
      const said = await page.evaluate(() => document.getElementById('status').textContent);
      if (said.startsWith('The screen was not shared')) throw new Error(said);
      return size[0] !== 1280 || size[1] !== 800;
    }, 'the photograph of the screen');
    assert.ok(await page.evaluate(() => globalThis.nibblers.running() && document.fullscreenElement !== null));
    await page.close();
  },
};

async function main() {
  fs.mkdirSync(workDir, { recursive: true });
  const { server, base } = await serve();
  let browser;
  let failed = 0;
  try {
    browser = await puppeteer.launch({
      executablePath: '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox', '--use-fake-ui-for-media-stream', '--auto-select-desktop-capture-source=Entire screen',
        '--use-fake-device-for-media-stream', '--window-size=1024,768'],
    });
    const only = process.env.NIBBLERS_WEB_TEST;
    for (const [name, test] of Object.entries(tests)) {
      if (only && !name.includes(only)) continue;
      try {
        await test(browser, base);
        console.log(`ok: ${name}`);
      } catch (e) {
        ++failed;
        console.log(`FAILED: ${name}\n${e.stack || e}`);
      }
    }
  } finally {
    if (browser) await browser.close();
    server.kill();
  }
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
