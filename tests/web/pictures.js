// Test pictures: a made-up desktop, PPM writing, PNG reading (8-bit RGB or RGBA, as the native
// render tool writes them), a hash per frame and settings files.
'use strict';
const zlib = require('zlib');

// Bands, a gradient and a few "windows": enough detail that a misplaced pixel changes the hash.
function makeDesktop(width, height, salt) {
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      const inWindow = ((x >> 5) + (y >> 5) + salt) % 3 === 0;
      rgba[i] = inWindow ? 230 : (x * 255 / width) & 255;
      rgba[i + 1] = inWindow ? 230 : (y * 255 / height) & 255;
      rgba[i + 2] = inWindow ? 240 : ((x ^ y) + salt) & 255;
      rgba[i + 3] = 255;
    }
  }
  return { width, height, rgba };
}

function toPpm({ width, height, rgba }) {
  const header = Buffer.from(`P6\n${width} ${height}\n255\n`);
  const body = Buffer.alloc(width * height * 3);
  for (let p = 0; p < width * height; ++p) {
    body[p * 3] = rgba[p * 4];
    body[p * 3 + 1] = rgba[p * 4 + 1];
    body[p * 3 + 2] = rgba[p * 4 + 2];
  }
  return Buffer.concat([header, body]);
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

function decodePng(file) {
  if (file.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, color, , , interlace] = body.subarray(8, 13);
      if (depth !== 8 || (color !== 2 && color !== 6) || interlace !== 0) throw new Error('unexpected PNG form');
      channels = color === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const line = width * channels;
  const out = Buffer.alloc(line * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (line + 1)];
    for (let x = 0; x < line; ++x) {
      const v = raw[y * (line + 1) + 1 + x];
      const a = x >= channels ? out[y * line + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * line + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * line + x - channels] : 0;
      const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predicted === undefined) throw new Error('bad PNG filter');
      out[y * line + x] = (v + predicted) & 255;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let p = 0; p < width * height; ++p) {
    rgba[p * 4] = out[p * channels];
    rgba[p * 4 + 1] = out[p * channels + 1];
    rgba[p * 4 + 2] = out[p * channels + 2];
    rgba[p * 4 + 3] = 255;
  }
  return { width, height, rgba };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// An 8-bit RGB PNG (the browser decodes it for the page, GdkPixbuf for the native tool).
// RGB, or RGBA with `alpha`.
function encodePng({ width, height, rgba }, { alpha = false } = {}) {
  const channels = alpha ? 4 : 3;
  const raw = Buffer.alloc((width * channels + 1) * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < channels; ++k) raw[y * (width * channels + 1) + 1 + x * channels + k] = rgba[(y * width + x) * 4 + k];
    }
  }
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, alpha ? 6 : 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// FNV-1a over the colour bytes (alpha is always opaque in a frame).
function hashRgba(rgba) {
  let h = 0x811c9dc5;
  for (let i = 0; i < rgba.length; ++i) {
    if ((i & 3) === 3) continue;
    h = Math.imul(h ^ rgba[i], 16777619) >>> 0;
  }
  return h.toString(16).padStart(8, '0');
}

// A settings file in the saver's own format, the defaults but for the values given.
function settingsText(s) {
  const v = { count: 9, angles: 16, eatMode: 0, colorMode: 0, color: 0, image: '', imageMode: 0, hunger: 50,
    collisions: 1, interval: 100, ...s };
  const r = v.color;
  const colorRef = ((r >> 16) & 255) | (r & 0xff00) | ((r & 255) << 16);
  const lines = ['This file contains settings for the nibblers screensaver (https://github.com/nibblers-saver/nibblers). ' +
    'You may delete this file without trouble.', ` ${v.count} `, ` ${v.angles} `, ` ${v.eatMode} `, ` ${v.colorMode} `,
  ` ${colorRef} `, v.image || '', ` ${v.imageMode} `, ` ${v.hunger} `, ` ${v.collisions} `, ` ${v.interval} `, ' 1 ',
    '<default nibbler>', ' 100 '];
  return lines.join('\r\n') + '\r\n';
}

module.exports = { makeDesktop, toPpm, encodePng, decodePng, hashRgba, settingsText };
