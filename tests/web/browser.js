// The page in a real browser (Debian's chromium, driven by puppeteer-core), served over HTTP on
// 127.0.0.1 as a visitor gets it.
//   node browser.js SITE_DIR NIBBLERS_RENDER WORK_DIR NODE_MODULES SOURCE_DIR NIBBLERS_MAKE_KIND
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const zlib = require('zlib');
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

// A page in a browser context of its own (its own storage, as a first-time visitor's), at a
// viewport; every page error, failed request and HTTP error it meets is kept, and closePage
// fails the test on any.
async function openPage(browser, base, query = '?still', { width = 1024, height = 768, scale = 1, mobile = false, reduced = false,
  context = null, before = null } = {}) {
  const own = context ?? await browser.createBrowserContext();
  const page = await own.newPage();
  page.problems = [];
  page.ownContext = context ? null : own;
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => { if (!r.url().startsWith('blob:')) page.problems.push(`request failed: ${r.url()}`); });
  page.on('response', (r) => { if (r.status() >= 400) page.problems.push(`HTTP ${r.status()}: ${r.url()}`); });
  page.on('dialog', (d) => d.accept());
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: mobile, hasTouch: mobile });
  if (reduced) await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(base + query);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 20000 });
  return page;
}
async function closePage(page) {
  const problems = page.problems;
  await page.close();
  if (page.ownContext) await page.ownContext.close();
  assert.deepStrictEqual(problems, [], 'the page met errors');
}
async function reload(page) {
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]', { timeout: 20000 });
}
// What the page says, under the run or beside Ok.
const statusText = (page) => page.evaluate(() => ['status', 'settings-status'].map((id) => document.getElementById(id).textContent).join(''));

// A grey picture of width x height as a PNG, small however large the picture.
function greyPng(width, height) {
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 0, 0, 0, 0], 8);
  const raw = Buffer.alloc((width + 1) * height, 160);
  for (let y = 0; y < height; ++y) raw[y * (width + 1)] = 0;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw, { level: 1 })), chunk('IEND', Buffer.alloc(0))]);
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

// A seeded run of the current settings on the current desktop; what the page notes about it.
async function runSeeded(page) {
  return page.evaluate((s, n) => {
    if (!globalThis.nibblers.startRun({ seed: s })) return 'did not start';
    for (let t = 0; t < n; ++t) if (globalThis.nibblers.tick() < 0) return `tick ${t} failed`;
    return globalThis.nibblers.notes();
  }, seed, ticks);
}

const tests = {
  async 'the sample desktop runs, and the page says how to install'(browser, base) {
    const page = await openPage(browser, base);
    const before = await canvasHash(page);
    assert.deepStrictEqual(await page.evaluate(() => globalThis.nibblers.desktopSize()), [1280, 800]);
    // The address the site was built with is the one the core gives; chromium here runs on Linux.
    const install = await page.$eval('#install', (a) => ({ href: a.href, text: a.textContent, shown: a.offsetWidth > 0 }));
    assert.match(install.href, /^https:\/\/github\.com\/.+\/releases$/);
    assert.ok(install.shown);
    assert.match(install.text, /nibblers_\d+\.\d+\.\d+_amd64\.deb/);
    assert.match(await page.$eval('#help-section', (p) => p.textContent), /setup\.exe[\s\S]*apt install/);
    assert.match(await page.$eval('#help', (p) => p.textContent), /nibbler/i);
    assert.ok(await page.$eval('#loading', (p) => p.hidden));
    assert.strictEqual(await runSeeded(page), '');
    assert.notStrictEqual(await canvasHash(page), before, 'nothing was drawn');
    await closePage(page);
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
    // The same file chosen again, after another desktop, is read again.
    await page.click('#sample');
    await waitFor(async () => (await page.evaluate(() => globalThis.nibblers.desktopSize()))[0] === 1280, 'the sample desktop');
    await (await page.$('#picture')).uploadFile(path.join(workDir, 'chosen.png'));
    await waitFor(async () => (await page.evaluate(() => globalThis.nibblers.desktopSize()))[0] === 150, 'the same file again');
    // A very large picture is scaled to the screen before it runs.
    const huge = path.join(workDir, 'huge.png');
    if (!fs.existsSync(huge)) fs.writeFileSync(huge, greyPng(12000, 12000));
    await (await page.$('#picture')).uploadFile(huge);
    await waitFor(async () => /huge\.png is the desktop/.test(await statusText(page)), 'the huge picture', 60000);
    const [w, h] = await page.evaluate(() => globalThis.nibblers.desktopSize());
    const screen = await page.evaluate(() => [Math.max(1280, screen.width * devicePixelRatio), Math.max(800, screen.height * devicePixelRatio)]);
    assert.ok(w === h && w <= Math.min(...screen), `the huge picture runs at ${w} x ${h}`);
    assert.match(await statusText(page), /huge\.png is the desktop, scaled to/);
    await closePage(page);
  },

  async 'a settings file imported and exported is the same, byte for byte'(browser, base) {
    const page = await openPage(browser, base);
    const downloads = path.join(workDir, 'downloads');
    fs.rmSync(downloads, { recursive: true, force: true });
    fs.mkdirSync(downloads, { recursive: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, browserContextId: page.browserContext().id });
    // A file as the Windows saver writes it (CR LF, a kind with a Windows path), and an LF-only one.
    const header = 'This file contains settings for the nibblers screensaver (https://github.com/nibblers-saver/nibblers). You may delete this file without trouble.';
    const files = {
      'windows.cfg': [header, ' 250 ', ' 32 ', ' 1 ', ' 1 ', ' 12632256 ', 'C:\\Users\\Ann\\Pictures\\b.jpg', ' 2 ', ' 77 ', ' 0 ',
        ' 40 ', ' 3 ', '<default nibbler>', ' 100 ', 'C:\\kinds\\ant.nibbler', ' 35 ', 'C:\\Users\\Ann\\My kinds\\Bug.nibbler', ' 20 ']
        .join('\r\n') + '\r\n',
      'lf.cfg': fs.readFileSync(path.join(sourceDir, 'tests', 'fixtures', 'settings', 'defaults.cfg'), 'latin1').replace(/\r\n/g, '\n'),
    };
    const exportNow = async () => {
      for (const f of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, f));
      await page.click('#export');
      const exported = path.join(downloads, 'nibblersConfig.cfg');
      await waitFor(() => fs.existsSync(exported) && fs.statSync(exported).size > 0, 'the export');
      return fs.readFileSync(exported);
    };
    // Before any Ok: the defaults, as the saver writes them.
    assert.ok((await exportNow()).equals(fs.readFileSync(path.join(sourceDir, 'tests', 'fixtures', 'settings', 'defaults.cfg'))));
    for (const [name, content] of Object.entries(files)) {
      const file = path.join(workDir, name);
      fs.writeFileSync(file, content, 'latin1');
      await (await page.$('#import')).uploadFile(file);
      await waitFor(async () => (await statusText(page)).includes(name), 'the import');
      assert.ok((await exportNow()).equals(fs.readFileSync(file)), `${name}: the exported file differs`);
      if (name === 'windows.cfg') {
        // The installed saver's kinds: the gallery's runs as itself; the others and the picture
        // are named, with what to do; a dropped kind of the same name takes its place.
        const notes = () => page.evaluate(() => globalThis.nibblers.notes());
        await waitFor(async () => /ant\.nibbler \(for C:\\kinds\\ant\.nibbler\)/.test(await notes()), 'the gallery\'s ant standing in');
        assert.match(await notes(), /Not in this browser: Bug\.nibbler.*Drop that file together with its picture strip/);
        assert.match(await notes(), /b\.jpg, is not in this browser: choose it/);
        await dropFiles(page, '#drop', [{ name: 'Bug.nibbler', bytes: fs.readFileSync(path.join(kindsDir, 'ladybird.nibbler')) },
          { name: 'ladybird.bmp', bytes: fs.readFileSync(path.join(kindsDir, 'ladybird.bmp')) }]);
        await waitFor(async () => /Bug\.nibbler \(for C:\\Users\\Ann\\My kinds\\Bug\.nibbler\)/.test(await notes()), 'the dropped kind standing in');
        assert.doesNotMatch(await notes(), /Not in this browser|did not load|no file|default nibbler/);
        assert.ok((await exportNow()).equals(fs.readFileSync(file)), 'the settings changed when a kind stood in');
      }
    }
    // The form shows the imported values, and keeps them over a reload (local storage).
    await reload(page);
    const form = await page.evaluate(() => globalThis.nibblers.form());
    assert.strictEqual(form.count, '9');
    await closePage(page);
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
    await closePage(page);
  },

  async 'a dropped kind runs as itself, and the canvas equals the native frame'(browser, base) {
    const page = await openPage(browser, base);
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
    await closePage(page);
  },

  async 'dropped drawings become a kind as nibblers-make-kind makes it, and it runs as the native one'(browser, base) {
    const page = await openPage(browser, base);
    const dir = path.join(workDir, 'drawn');
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    // Refusals are said on the page: nothing opaque, no picture at all.
    const empty = { width: 9, height: 7, rgba: new Uint8Array(9 * 7 * 4).fill(127) };
    for (const [name, bytes, said] of [['ghost.png', encodePng(empty, { alpha: true }), 'No kind made from ghost.png: no opaque pixel'],
      ['broken.png', Buffer.from('not a picture'), 'No kind made: a picture could not be read']]) {
      await dropFiles(page, '#drawing-drop', [{ name, bytes }]);
      await waitFor(async () => (await statusText(page)).startsWith(said), `the refusal of ${name}`);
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
    await closePage(page);
  },

  async 'full screen ends on a key, a click and the sixth movement, then the page runs again'(browser, base) {
    const page = await openPage(browser, base, '');
    const full = () => page.evaluate(() => globalThis.nibblers.fullScreen() && document.fullscreenElement !== null);
    // The click or key that started the run marks the pointer's place, as the installed saver's
    // first pointer message does: five movements from it are counted, the sixth ends the run.
    const sixth = async () => {
      for (let i = 1; i <= 5; ++i) await page.mouse.move(400 + 10 * i, 300);
      assert.ok(await full(), 'five movements ended it');
      await page.mouse.move(480, 300);
    };
    const byClick = () => page.click('#start');
    const byKey = async () => {
      await page.mouse.move(400, 300);
      await page.focus('#start');
      await page.keyboard.press('Enter');
    };
    for (const [what, begin, act] of [['key', byClick, () => page.keyboard.press('a')], ['click', byClick, () => page.mouse.click(300, 300)],
      ['sixth movement', byClick, sixth], ['sixth movement after Enter', byKey, sixth]]) {
      await begin();
      await waitFor(full, 'full screen');
      assert.ok(await page.$eval('#hint', (p) => !p.hidden && /key.*click.*pointer/.test(p.textContent)), 'no hint on how to leave');
      await act();
      await waitFor(() => page.evaluate(() => !globalThis.nibblers.fullScreen() && document.fullscreenElement === null), `the end on a ${what}`);
      // Back on the page, the canvas runs again, on the page's desktop.
      assert.ok(await page.evaluate(() => globalThis.nibblers.running()), `the page's canvas stays still after the ${what}`);
      assert.deepStrictEqual(await page.evaluate(() => globalThis.nibblers.desktopSize()), [1280, 800]);
    }
    await closePage(page);
  },

  // Headless chromium has no screen of its own: with the two fake-capture flags alone the video
  // source does not start; with a fake device as well, the capture is chromium's test picture.
  async '"Use my screen" takes the (fake) capture as the desktop and runs full screen'(browser, base) {
    const page = await openPage(browser, base);
    await page.click('#capture');
    await waitFor(async () => {
      const size = await page.evaluate(() => globalThis.nibblers.desktopSize());
      const said = await statusText(page);
      if (said.startsWith('The screen was not shared')) throw new Error(said);
      return size[0] !== 1280 || size[1] !== 800;
    }, 'the photograph of the screen');
    assert.ok(await page.evaluate(() => globalThis.nibblers.running() && document.fullscreenElement !== null));
    await closePage(page);
  },

  async 'what is set is what runs: Ok, a new desktop'(browser, base) {
    const page = await openPage(browser, base, '?stats');
    const stats = () => page.$eval('#stats', (p) => p.textContent);
    await waitFor(async () => /^9 nibblers, 1280 x 800/.test(await stats()), 'the live run of the defaults');
    const count = await page.$('input[data-field="0"]');
    await count.click({ clickCount: 3 });
    await count.type('23');
    await page.click('#ok');
    await waitFor(async () => /^23 nibblers/.test(await stats()), 'the new count on the canvas', 1000);
    const file = path.join(workDir, 'live.png');
    fs.writeFileSync(file, encodePng(makeDesktop(320, 200, 5)));
    await (await page.$('#picture')).uploadFile(file);
    await waitFor(async () => /^23 nibblers, 320 x 200/.test(await stats()), 'the run on the new desktop');
    assert.ok(await page.evaluate(() => globalThis.nibblers.running()));
    // The address holds the kept settings: opened elsewhere, they show and run.
    const address = await page.evaluate(() => location.href);
    assert.match(address, /count=23/);
    const other = await openPage(browser, '', address.replace(/^.*?\/\/[^/]+/, base.replace(/\/$/, '')));
    assert.strictEqual(await other.evaluate(() => globalThis.nibblers.form().count), '23');
    await waitFor(async () => /^23 nibblers/.test(await other.$eval('#stats', (p) => p.textContent)), 'the link\'s settings running');
    assert.match(await statusText(other), /came with the link/);
    await closePage(other);
    await closePage(page);
  },

  async 'wrong files are said on the page, and nothing of them is kept'(browser, base) {
    const page = await openPage(browser, base);
    const png = encodePng(makeDesktop(40, 30, 1));
    const corrupt = Buffer.concat([png.subarray(0, 60), Buffer.alloc(200, 7)]);
    const big = path.join(workDir, 'big.cfg');
    fs.writeFileSync(big, Buffer.alloc(10 * 1024 * 1024, 49));
    const files = {
      'empty.cfg': Buffer.alloc(0),
      'broken.cfg': Buffer.from('This file contains settings\r\n 9 \r\n sixteen \r\n'),
      'picture.svg': Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>'),
    };
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(workDir, name), bytes);
    const random = Buffer.from(Array.from({ length: 300 }, (_, i) => (i * 73 + 11) & 255));
    const cases = [
      ['a corrupt PNG dropped', () => dropFiles(page, '#drop', [{ name: 'shot\u202e.png', bytes: corrupt }]), /^shot\?\.png could not be read as a picture/],
      ['an SVG chosen', async () => (await page.$('#picture')).uploadFile(path.join(workDir, 'picture.svg')), /picture\.svg is a drawing \(SVG\)/],
      ['a 10 MB settings file', async () => (await page.$('#import')).uploadFile(big), /big\.cfg is not a settings file: at 10 MB/],
      ['an empty settings file', async () => (await page.$('#import')).uploadFile(path.join(workDir, 'empty.cfg')), /empty\.cfg is empty/],
      ['a malformed settings file', async () => (await page.$('#import')).uploadFile(path.join(workDir, 'broken.cfg')), /broken\.cfg is not a Nibblers settings file/],
      ['a random .nibbler', () => dropFiles(page, '#drop', [{ name: 'noise.nibbler', bytes: random }]), /^noise\.nibbler is not a nibbler file/],
    ];
    for (const [what, act, said] of cases) {
      await page.evaluate(() => { for (const p of document.querySelectorAll('.status')) p.textContent = ''; });
      await act();
      await waitFor(async () => said.test(await statusText(page)), `the sentence for ${what} (got "${await statusText(page)}")`);
      const shown = await statusText(page);
      assert.ok(!/[\u0000-\u001f\u007f-\u009f\u202a-\u202e]/.test(shown), `${what}: unprintable characters shown`);
      assert.ok(await page.$$eval('.status', (ps) => ps.some((p) => p.classList.contains('error') && p.offsetHeight > 0)), `${what}: not shown as a problem`);
    }
    assert.strictEqual(await page.evaluate(() => localStorage.getItem('nibblersConfig.cfg')), null, 'a refused settings file was kept');
    assert.deepStrictEqual(await page.evaluate(() => globalThis.nibblers.desktopSize()), [1280, 800]);
    await closePage(page);
  },

  async 'what the visitor gave is there after a reload, until forgotten'(browser, base) {
    const page = await openPage(browser, base);
    const desktopFile = path.join(workDir, 'kept-desktop.png');
    fs.writeFileSync(desktopFile, encodePng(makeDesktop(260, 180, 2)));
    const eatFile = path.join(workDir, 'kept-eat.png');
    fs.writeFileSync(eatFile, encodePng(makeDesktop(50, 40, 8)));
    await (await page.$('#picture')).uploadFile(desktopFile);
    await waitFor(async () => (await page.evaluate(() => globalThis.nibblers.desktopSize()))[0] === 260, 'the desktop');
    await (await page.$('#eat-image')).uploadFile(eatFile);
    await waitFor(() => page.evaluate(() => globalThis.nibblers.form().image === '/images/kept-eat.png'), 'the picture to eat to');
    await page.click('input[name="eat"][value="1"]');
    await page.click('input[name="imageMode"][value="2"]');
    await dropFiles(page, '#drop', ['ant.nibbler', 'ant.bmp'].map((name) => ({ name, bytes: fs.readFileSync(path.join(kindsDir, name)) })));
    await waitFor(() => page.evaluate(() => globalThis.nibblers.form().files.includes('/own/ant.nibbler')), 'the kind');
    await page.click('#ok');
    await waitFor(() => page.evaluate(() => globalThis.nibblers.form().eat === 1 && /kept/.test(document.getElementById('settings-status').textContent)), 'Ok');
    assert.strictEqual(await runSeeded(page), '');
    const before = await canvasHash(page);
    await reload(page);
    assert.deepStrictEqual(await page.evaluate(() => globalThis.nibblers.desktopSize()), [260, 180]);
    assert.strictEqual(await runSeeded(page), '', 'something given was lost on the reload');
    assert.strictEqual(await canvasHash(page), before, 'the run after the reload differs');
    assert.match(await page.$eval('#kept', (p) => p.textContent), /up to 50 MB.*Kept now: (?!0\.0 )/);
    await page.click('#forget');
    await waitFor(async () => /Forgotten/.test(await statusText(page)), 'forgetting');
    await reload(page);
    assert.deepStrictEqual(await page.evaluate(() => globalThis.nibblers.desktopSize()), [1280, 800]);
    assert.deepStrictEqual(await page.evaluate(() => [globalThis.nibblers.form().eat, globalThis.nibblers.form().files.length]), [0, 1]);
    assert.doesNotMatch(await page.evaluate(() => globalThis.nibblers.form().image), /kept-eat/);
    assert.match(await page.$eval('#kept', (p) => p.textContent), /Kept now: 0\.0 MB/);
    await closePage(page);
  },

  async 'every control is reached with Tab, and focus stays with the form as it changes'(browser, base) {
    const page = await openPage(browser, base);
    const focused = () => page.evaluate(() => {
      const e = document.activeElement;
      return e.id || e.dataset.field && `field${e.dataset.field}` || e.name && `${e.name}${e.value}` || e.textContent.trim().slice(0, 30);
    });
    // Tab alone, from the top, reaches every control of the page.
    const controls = await page.evaluate(() => [...document.querySelectorAll('button, a[href], input, select, summary')]
      .filter((e) => !e.disabled && !(e.type === 'radio' && !e.checked) && e.getClientRects().length)
      .map((e) => e.id || e.dataset.field && `field${e.dataset.field}` || e.name && `${e.name}${e.value}` || e.textContent.trim().slice(0, 30)));
    const reached = new Set();
    for (let i = 0; i < controls.length + 5; ++i) {
      await page.keyboard.press('Tab');
      reached.add(await focused());
    }
    assert.deepStrictEqual(controls.filter((c) => !reached.has(c)), [], 'not reached with Tab');
    for (const file of ['picture', 'eat-image', 'import', 'drawing']) assert.ok(reached.has(file), `${file} not reached`);
    // Tab from a changed field goes on to the next field.
    await page.focus('input[data-field="0"]');
    await page.keyboard.down('Control');
    await page.keyboard.press('a');
    await page.keyboard.up('Control');
    await page.keyboard.type('12');
    await page.keyboard.press('Tab');
    assert.strictEqual(await focused(), 'field1');
    assert.strictEqual(await page.evaluate(() => globalThis.nibblers.form().count), '12');
    await page.keyboard.press('Tab');
    assert.strictEqual(await focused(), 'field2');
    // Arrows walk a group of options, each step taken by the form.
    await page.focus('input[name="imageMode"][value="0"]');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.strictEqual(await focused(), 'imageMode2');
    assert.strictEqual(await page.evaluate(() => globalThis.nibblers.form().imageMode), 2);
    await page.keyboard.press('ArrowUp');
    assert.strictEqual(await page.evaluate(() => globalThis.nibblers.form().imageMode), 1);
    await closePage(page);
  },

  async 'the layout fits a desktop and a phone'(browser, base) {
    for (const [width, height, scale] of [[1366, 768, 1], [390, 844, 1], [390, 844, 2]]) {
      const mobile = width < 600;
      const page = await openPage(browser, base, '', { width, height, scale, mobile });
      const what = `${width}x${height}@${scale}`;
      const m = await page.evaluate((width) => {
        const rect = (e) => e.getBoundingClientRect();
        const ok = rect(document.getElementById('ok'));
        const screen = rect(document.getElementById('screen'));
        // In the flow, with the bars that stay in sight put back in their places.
        for (const e of document.querySelectorAll('#stage, #actions')) e.style.position = 'static';
        const controls = [...document.querySelectorAll('button, a, select, input:not([type=file]), label.file, .dropzone, #screen, #form .help, legend, h1, h2, h3')]
          .filter((e) => e.getClientRects().length && getComputedStyle(e).visibility !== 'hidden');
        const overlaps = [];
        for (let i = 0; i < controls.length; ++i) {
          for (let j = i + 1; j < controls.length; ++j) {
            const [a, b] = [controls[i], controls[j]];
            if (a.contains(b) || b.contains(a)) continue;
            const [r, q] = [rect(a), rect(b)];
            if (Math.min(r.right, q.right) - Math.max(r.left, q.left) > 0.5 && Math.min(r.bottom, q.bottom) - Math.max(r.top, q.top) > 0.5) {
              overlaps.push(`${a.id || a.textContent.trim().slice(0, 20)} / ${b.id || b.textContent.trim().slice(0, 20)}`);
            }
          }
        }
        const small = controls.filter((e) => e.matches('button, label.file, select, input[type=text]') && rect(e).height < 43.5)
          .map((e) => e.id || e.textContent.trim().slice(0, 20));
        return { canvas: screen.width / width, wide: Math.max(innerWidth, document.documentElement.scrollWidth) - width, ok: ok.bottom <= innerHeight && ok.top >= 0,
          overlaps, small, okBottom: ok.bottom, canvasWidth: screen.width, canvasHeight: screen.height };
      }, width);
      console.log(`  ${what}: canvas ${m.canvasWidth.toFixed(0)} x ${m.canvasHeight.toFixed(0)} px (${(100 * m.canvas).toFixed(1)} % of the width), ` +
        `Ok's bottom at ${m.okBottom.toFixed(0)} px, ${m.wide} px wider than the screen`);
      assert.deepStrictEqual(m.overlaps, [], `${what}: controls overlap`);
      assert.ok(m.wide <= 0, `${what}: the page scrolls sideways by ${m.wide} px`);
      if (mobile) {
        assert.ok(m.canvas >= 0.9, `${what}: the canvas takes ${(100 * m.canvas).toFixed(0)} % of the width`);
        assert.deepStrictEqual(m.small, [], `${what}: controls too small to touch`);
      } else {
        assert.ok(m.ok, `${what}: Ok is not in sight without scrolling`);
      }
      await closePage(page);
    }
  },

  async 'a first visit: loading, no WebAssembly, reduced motion, offline'(browser, base) {
    // Some of the sample desktop is on the canvas (it starts black).
    const notBlack = () => {
      const c = document.getElementById('screen');
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let lit = 0;
      for (let i = 0; i < data.length; i += 4 * 997) lit += data[i] + data[i + 1] + data[i + 2] > 0 ? 1 : 0;
      return lit > 100;
    };
    // Without WebAssembly: the sample desktop, and a sentence instead of "loading" for good.
    const bare = await browser.createBrowserContext();
    const noWasm = await bare.newPage();
    await noWasm.evaluateOnNewDocument(() => { delete globalThis.WebAssembly; });
    await noWasm.setUserAgent('Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/140.0 Safari/537.36');
    await noWasm.goto(`${base}?still`);
    await noWasm.waitForFunction(() => !document.getElementById('unsupported').hidden, { timeout: 10000 });
    assert.match(await noWasm.$eval('#unsupported', (p) => p.textContent), /cannot run the saver: it has no WebAssembly/);
    assert.ok(await noWasm.$eval('#loading', (p) => p.hidden));
    assert.ok(await noWasm.evaluate(notBlack), 'the canvas is black');
    // "Install it" needs no module: on Windows it names the setup.
    const install = await noWasm.$eval('#install', (a) => [a.textContent, a.href]);
    assert.match(install[0], /Windows: nibblers-\d+\.\d+\.\d+-setup\.exe/);
    assert.match(install[1], /^https:\/\/github\.com\/.+\/releases$/);
    await bare.close();

    // A slow connection: the sample desktop and a word that the saver loads, at once.
    const slowContext = await browser.createBrowserContext();
    const slow = await slowContext.newPage();
    await slow.setBypassServiceWorker(true);
    await slow.setRequestInterception(true);
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    slow.on('request', async (r) => {
      if (r.url().endsWith('nibblers.wasm')) await held;
      r.continue();
    });
    await slow.goto(`${base}?still`);
    await slow.waitForFunction(notBlack, { timeout: 10000 });
    assert.match(await slow.$eval('#loading', (p) => (p.hidden ? '' : p.textContent)), /Loading/);
    assert.ok(await slow.$eval('#ok', (b) => b.disabled && b.textContent === 'Ok'));
    release();
    await slow.waitForSelector('body[data-ready="1"]', { timeout: 20000 });
    assert.ok(await slow.$eval('#loading', (p) => p.hidden));
    await slowContext.close();

    // Reduced motion: still, one button to run.
    const still = await openPage(browser, base, '', { reduced: true });
    assert.ok(!await still.evaluate(() => globalThis.nibblers.running()));
    assert.strictEqual(await still.$eval('#pause', (b) => b.textContent), 'Run here');
    await still.click('#pause');
    assert.ok(await still.evaluate(() => globalThis.nibblers.running()));
    await closePage(still);

    // Offline: once visited (and its service worker ready), the page comes back with no server.
    const { server, base: own } = await serve();
    const context = await browser.createBrowserContext();
    const page = await openPage(browser, own, '?still', { context });
    await page.evaluate(() => navigator.serviceWorker.ready);
    server.kill();
    await new Promise((r) => server.once('exit', r));
    await page.goto(`${own}?still&count=5`);
    await page.waitForSelector('body[data-ready="1"]', { timeout: 20000 });
    assert.strictEqual(await page.evaluate(() => globalThis.nibblers.form().count), '5');
    page.problems = page.problems.filter((p) => !p.startsWith('request failed'));
    await closePage(page);
    await context.close();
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
      args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--use-fake-ui-for-media-stream', '--auto-select-desktop-capture-source=Entire screen',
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
