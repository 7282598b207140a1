// The WebAssembly tick beside the native one: the saver at 1,000 nibblers on 1920 x 1080, set up
// as screen_bench's FastTick/1920x1080/1000 (the same desktop, defaults, seed and warm-up; the
// clock stands still at the repeatable run's noon rather than the benchmark's 30000 s), timed per
// tick, and split into the core's tick and the page's RGBA copy of the changed rectangles. It
// prints figures; it never passes or fails. Compare with
//   build/linux/bench/screen_bench --benchmark_filter='FastTick/1920x1080/1000$'
//   node --no-experimental-fetch bench/web/tick.js build/web/site [NIBBLERS] [TICKS]
'use strict';
const path = require('path');

const [siteDir, nibblersArg = '1000', ticksArg = '500'] = process.argv.slice(2);
const width = 1920, height = 1080, nibblers = Number(nibblersArg), ticks = Number(ticksArg), warmUp = 300;

// screen_bench's desktopPicture, pixel for pixel, as RGBA.
function desktopPicture() {
  const px = new Uint32Array(width * height).fill(0x3a6ea5);
  let state = 12345;
  const next = () => (state = (Math.imul(state, 1103515245) + 12345) >>> 0);
  const fill = (x, y, w, h, p) => {
    const x0 = Math.max(x, 0), y0 = Math.max(y, 0), x1 = Math.min(x + w, width), y1 = Math.min(y + h, height);
    for (let yy = y0; yy < y1; ++yy) px.fill(p, yy * width + x0, Math.max(yy * width + x0, yy * width + x1));
  };
  for (let w = 0; w < 24; ++w) {
    const x = next() % width, y = next() % height;
    const win = { x, y, w: (width / 4 | 0) + next() % 200, h: (height / 4 | 0) + next() % 150 };
    fill(win.x, win.y, win.w, win.h, 0x808080);
    fill(win.x + 2, win.y + 2, win.w - 4, 20, 0x000080);
    fill(win.x + 4, win.y + 24, win.w - 8, win.h - 28, 0xf0f0f0);
    for (let ty = win.y + 30; ty < win.y + win.h - 10; ty += 14) fill(win.x + 10, ty, next() % Math.max(win.w - 20, 1), 8, 0x202020);
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0; i < px.length; ++i) {
    rgba[i * 4] = px[i] >> 16;
    rgba[i * 4 + 1] = (px[i] >> 8) & 255;
    rgba[i * 4 + 2] = px[i] & 255;
    rgba[i * 4 + 3] = 255;
  }
  return rgba;
}

async function main() {
  const core = await require(path.resolve(siteDir, 'nibblers.js'))();
  const header = 'This file contains settings for the nibblers screensaver (https://github.com/nibblers-saver/nibblers). You may delete this file without trouble.';
  core.FS.writeFile('/bench.cfg', [header, ` ${nibblers} `, ' 16 ', ' 0 ', ' 0 ', ' 0 ', '', ' 0 ', ' 50 ', ' 1 ', ' 100 ', ' 1 ',
    '<default nibbler>', ' 100 '].join('\r\n') + '\r\n');
  const desktop = desktopPicture();
  const at = core._nib_alloc(desktop.length);
  core.HEAPU8.set(desktop, at);
  const cfg = core._nib_alloc(16);
  core.stringToUTF8('/bench.cfg', cfg, 16);
  if (!core._nib_start(at, width, height, cfg, 1, 42, 0)) throw new Error(core.UTF8ToString(core._nib_error()));
  for (let t = 0; t < warmUp; ++t) core._nib_tick();
  const times = [];
  let coreMs = 0, copyMs = 0;
  const cpuBefore = process.cpuUsage();
  for (let t = 0; t < ticks; ++t) {
    const start = process.hrtime.bigint();
    core._nib_tick();
    coreMs += core._nib_last_core_ms();
    copyMs += core._nib_last_copy_ms();
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  const cpu = process.cpuUsage(cpuBefore);
  const cpuMs = (cpu.user + cpu.system) / 1000 / ticks;
  times.sort((a, b) => a - b);
  const mean = times.reduce((a, b) => a + b, 0) / times.length;
  console.log(`WebAssembly tick, ${core._nib_nibbler_count()} nibblers, ${width} x ${height}, ${ticks} ticks after ${warmUp}: ` +
    `mean ${mean.toFixed(3)} ms, median ${times[times.length >> 1].toFixed(3)} ms, CPU ${cpuMs.toFixed(3)} ms a tick;\n` +
    `  of the wall time: ${(coreMs / ticks).toFixed(3)} ms in the core's tick, ${(copyMs / ticks).toFixed(3)} ms copying for the canvas`);
}

main().catch((e) => { console.error(e.stack || String(e)); process.exit(1); });
