// The WebAssembly core against the native render tool: for the same desktop, settings and seed,
// every frame of a run must be the same, pixel for pixel (compared by a hash per frame).
//   node --no-experimental-fetch frames.js SITE_DIR NIBBLERS_RENDER WORK_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { decodePng, hashRgba, makeDesktop, toPpm, settingsText } = require('./pictures.js');

const [siteDir, renderTool, workDir] = process.argv.slice(2);
const ticks = 30;
const seed = 20261213;

// Each case: a desktop size and the settings lines that differ from the defaults.
const cases = [
  { name: 'color', width: 320, height: 200, settings: { count: 60, angles: 16, colorMode: 1, color: 0x2080c0 } },
  { name: 'image-tiled', width: 301, height: 157,
    settings: { count: 200, angles: 32, hunger: 90, eatMode: 1, imageMode: 2, image: 'eat.ppm', collisions: 1 } },
  { name: 'image-stretched-no-collisions', width: 96, height: 240,
    settings: { count: 40, angles: 8, hunger: 100, eatMode: 1, imageMode: 1, image: 'eat.ppm', collisions: 0 } },
];

function nativeHashes(dir, count) {
  const hashes = [];
  for (let i = 0; i < count; ++i) {
    const png = decodePng(fs.readFileSync(path.join(dir, `frame-${String(i).padStart(6, '0')}.png`)));
    hashes.push(hashRgba(png.rgba));
  }
  return hashes;
}

function put(core, bytes) {
  const at = core._nib_alloc(bytes.length);
  core.HEAPU8.set(bytes, at);
  return at;
}

function putString(core, text) {
  const size = core.lengthBytesUTF8(text) + 1;
  const at = core._nib_alloc(size);
  core.stringToUTF8(text, at, size);
  return at;
}

async function main() {
  const createNibblers = require(path.resolve(siteDir, 'nibblers.js'));
  const core = await createNibblers();
  const eat = makeDesktop(64, 48, 7);
  core.FS.writeFile('/eat.ppm', toPpm(eat));  // the name the settings give; the pixels go in below
  const eatPath = putString(core, '/eat.ppm');
  const eatPixels = put(core, eat.rgba);
  core._nib_add_picture(eatPath, eatPixels, eat.width, eat.height);

  for (const c of cases) {
    const dir = path.join(workDir, c.name);
    fs.mkdirSync(dir, { recursive: true });
    const desktop = makeDesktop(c.width, c.height, c.width);
    fs.writeFileSync(path.join(dir, 'desktop.ppm'), toPpm(desktop));
    fs.writeFileSync(path.join(dir, 'eat.ppm'), toPpm(eat));
    // The native tool reads the image by the path in its settings; the module by its own path.
    fs.writeFileSync(path.join(dir, 'native.cfg'), settingsText({ ...c.settings, image: c.settings.image && path.join(dir, 'eat.ppm') }));
    core.FS.writeFile('/web.cfg', settingsText({ ...c.settings, image: c.settings.image && '/eat.ppm' }));

    execFileSync(renderTool, [path.join(dir, 'desktop.ppm'), path.join(dir, 'native.cfg'), String(seed), String(ticks),
      path.join(dir, 'last.png'), '--every', '1', path.join(dir, 'frame')], { stdio: ['ignore', 'ignore', 'inherit'] });
    const expected = nativeHashes(dir, ticks);

    const cfg = putString(core, '/web.cfg');
    const pixels = put(core, desktop.rgba);
    assert.strictEqual(core._nib_start(pixels, c.width, c.height, cfg, 1, seed >>> 0, 0), 1, core.UTF8ToString(core._nib_error()));
    core._nib_free(pixels);
    core._nib_free(cfg);
    assert.strictEqual(core.UTF8ToString(core._nib_notes()), '', `${c.name}: the run fell back`);
    const size = c.width * c.height * 4;
    let changedTicks = 0;
    for (let t = 0; t < ticks; ++t) {
      const rects = core._nib_tick();
      assert.ok(rects >= 0, core.UTF8ToString(core._nib_error()));
      if (rects > 0) ++changedTicks;
      const frame = core.HEAPU8.subarray(core._nib_rgba(), core._nib_rgba() + size);
      assert.strictEqual(hashRgba(frame), expected[t], `${c.name}: frame ${t + 1} differs from the native one`);
    }
    assert.strictEqual(core._nib_nibbler_count(), c.settings.count);
    assert.ok(changedTicks > ticks / 2, `${c.name}: the nibblers hardly moved`);
    core._nib_stop();
    console.log(`${c.name}: ${ticks} frames equal to the native ones`);
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
