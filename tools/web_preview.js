// Draws web/preview.jpg, the picture that links to the page show elsewhere: the page's own
// sample desktop at 1200 x 630, eaten for a while by a seeded run of the built site in chromium.
//   node tools/web_preview.js build/web/site build/web/tests/web/npm/node_modules web/preview.jpg
'use strict';
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');

const [siteDir, nodeModules, out] = process.argv.slice(2);
const puppeteer = require(path.resolve(nodeModules, 'puppeteer-core'));

async function main() {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1'], { cwd: siteDir, stdio: ['ignore', 'pipe', 'ignore'] });
  const base = await new Promise((resolve) => server.stdout.on('data', (c) => {
    const m = /port (\d+)/.exec(String(c));
    if (m) resolve(`http://127.0.0.1:${m[1]}/`);
  }));
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking'] });
  try {
    const page = await browser.newPage();
    await page.goto(`${base}?still&count=14&kinds=nibbler:60,ladybird:20,ant:20`);
    await page.waitForSelector('body[data-ready="1"]', { timeout: 20000 });
    const jpeg = await page.evaluate(async () => {
      const { drawSampleDesktop } = await import('./sample.js');
      const [width, height] = [1200, 630];
      const c = new OffscreenCanvas(width, height).getContext('2d');
      drawSampleDesktop(c, width, height);
      const rgba = new Uint8Array(c.getImageData(0, 0, width, height).data.buffer);
      globalThis.nibblers.showDesktop({ width, height, rgba, sample: true });
      globalThis.nibblers.startRun({ seed: 2026 });
      for (let t = 0; t < 600; ++t) globalThis.nibblers.tick();
      const blob = await new Promise((resolve) => document.getElementById('screen').toBlob(resolve, 'image/jpeg', 0.75));
      return Array.from(new Uint8Array(await blob.arrayBuffer()));
    });
    fs.writeFileSync(out, Buffer.from(jpeg));
    console.log(`${out}: ${jpeg.length} bytes`);
  } finally {
    await browser.close();
    server.kill();
  }
}
main().catch((e) => { console.error(e); process.exit(1); });
