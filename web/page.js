// The page around the saver's core (nibblers.js / nibblers.wasm): desktops, settings, kinds, the
// full-screen run and its ending rules. Everything stays in the browser.
const params = new URLSearchParams(location.search);
const core = await globalThis.createNibblers();
const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d');
const settingsFile = '/nibblersConfig.cfg';
const storageKey = 'nibblersConfig.cfg';
const gallery = ['ant', 'ladybird', 'caterpillar', 'tortoise'];

// ---- Talking to the module. ----
function withString(text, use) {
  const size = core.lengthBytesUTF8(text) + 1;
  const at = core._nib_alloc(size);
  core.stringToUTF8(text, at, size);
  try { return use(at); } finally { core._nib_free(at); }
}
function withBytes(bytes, use) {
  const at = core._nib_alloc(bytes.length);
  core.HEAPU8.set(bytes, at);
  try { return use(at); } finally { core._nib_free(at); }
}
const text = (pointer) => core.UTF8ToString(pointer);
const status = (message) => { $('status').textContent = message; };

// ---- Pictures: the browser decodes, the core gets RGBA. ----
async function decode(blob) {
  const bitmap = await createImageBitmap(blob, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
  return fromDrawable(bitmap, bitmap.width, bitmap.height);
}
function fromDrawable(drawable, width, height) {
  const scratch = new OffscreenCanvas(width, height);
  const c = scratch.getContext('2d', { willReadFrequently: true });
  c.drawImage(drawable, 0, 0);
  return { width, height, rgba: new Uint8Array(c.getImageData(0, 0, width, height).data.buffer) };
}
function addPicture(path, picture) {
  withString(path, (p) => withBytes(picture.rgba, (px) => core._nib_add_picture(p, px, picture.width, picture.height)));
}

// A desktop of our own to try it on: a wallpaper, a few windows, a task bar.
function sampleDesktop(width = 1280, height = 800) {
  const c = new OffscreenCanvas(width, height).getContext('2d');
  const sky = c.createLinearGradient(0, 0, width, height);
  sky.addColorStop(0, '#2b5c8a');
  sky.addColorStop(1, '#76b2a0');
  c.fillStyle = sky;
  c.fillRect(0, 0, width, height);
  const windows = [[80, 70, 520, 340, '#f4f1ea', 'Letter.txt'], [420, 240, 600, 380, '#ffffff', 'Photos'],
    [760, 90, 420, 260, '#fdf6d8', 'Notes']];
  for (const [x, y, w, h, paper, title] of windows) {
    c.fillStyle = 'rgba(0,0,0,.35)';
    c.fillRect(x + 6, y + 6, w, h);
    c.fillStyle = paper;
    c.fillRect(x, y, w, h);
    c.fillStyle = '#3a4a66';
    c.fillRect(x, y, w, 28);
    c.fillStyle = '#fff';
    c.font = '16px sans-serif';
    c.fillText(title, x + 10, y + 19);
    c.fillStyle = '#8a93a3';
    for (let line = y + 50; line < y + h - 16; line += 22) c.fillRect(x + 16, line, (w - 32) * (0.55 + 0.4 * Math.abs(Math.sin(line))), 8);
  }
  c.fillStyle = '#1b2233';
  c.fillRect(0, height - 40, width, 40);
  c.fillStyle = '#4f8fe0';
  c.fillRect(8, height - 34, 90, 28);
  return fromDrawable(c.canvas, width, height);
}

// ---- Settings: the dialog model, local storage, import and export. ----
const captions = JSON.parse(text(core._nib_captions()));
function storedBytes() {
  const kept = localStorage.getItem(storageKey);
  return kept === null ? null : Uint8Array.from(kept, (ch) => ch.charCodeAt(0));
}
// Local storage holds text: one character per byte keeps the file exactly.
function keep(bytes) {
  let kept = '';
  for (let i = 0; i < bytes.length; i += 8192) kept += String.fromCharCode(...bytes.subarray(i, i + 8192));
  localStorage.setItem(storageKey, kept);
}
function openForm() {
  const bytes = storedBytes();
  if (bytes) core.FS.writeFile(settingsFile, bytes);
  withString(settingsFile, (p) => core._nib_form_open(p));
  showForm();
}
let form = {};
function showForm() {
  form = JSON.parse(text(core._nib_form_state()));
  const f = $('form');
  const numeric = (which, label, value) =>
    `<label>${label} <input type="text" data-field="${which}" value="${escape(value)}" inputmode="numeric"></label>`;
  const option = (group, index, label, checked) =>
    `<label><input type="radio" name="g${group}" data-choice="${group}" value="${index}" ${checked ? 'checked' : ''}> ${label}</label>`;
  f.innerHTML = `
    <fieldset><legend>${captions.generalFrame}</legend>
      ${numeric(0, captions.numberLabel, form.count)} ${numeric(1, captions.hungerLabel, form.hunger)}
      ${numeric(2, captions.anglesLabel, form.angles)} ${numeric(3, captions.intervalLabel, form.interval)}
      <label><input type="checkbox" data-choice="3" ${form.collisions ? 'checked' : ''}> ${captions.collisionCheck}</label>
    </fieldset>
    <fieldset><legend>${captions.nibblersFrame}</legend>
      <label>${captions.nibblerListLabel} <select id="kinds">${form.kinds.map((k, i) =>
        `<option value="${i}" ${i === form.selected ? 'selected' : ''}>${escape(k)}</option>`).join('')}</select></label>
      <label>${captions.nibblerPathLabel} <code>${escape(form.path)}</code></label>
      ${numeric(4, captions.ratioLabel, form.ratio)}
      <button type="button" id="remove" ${form.canRemove ? '' : 'disabled'}>${captions.nibblerRemove}</button>
    </fieldset>
    <fieldset><legend>${captions.eatFrame}</legend>
      ${option(0, 0, captions.eatColorOption, form.eat === 0)} ${option(0, 1, captions.eatImageOption, form.eat === 1)}
    </fieldset>
    <fieldset><legend>${captions.colorFrame}</legend>
      ${option(1, 0, captions.desktopColorOption, form.color === 0)} ${option(1, 1, captions.ownColorOption, form.color === 1)}
      <label>${captions.colorChange} <input type="color" id="swatch" value="${hex(form.swatch)}"></label>
    </fieldset>
    <fieldset><legend>${captions.imageFrame}</legend>
      <label>${captions.imageLabel} <code>${escape(form.image)}</code></label>
      <label class="file">${captions.imageBrowse} <input type="file" id="eat-image" accept="image/*"></label>
      ${option(2, 0, captions.centerOption, form.imageMode === 0)} ${option(2, 1, captions.stretchOption, form.imageMode === 1)}
      ${option(2, 2, captions.tileOption, form.imageMode === 2)}
    </fieldset>`;
}
function escape(s) { return String(s).replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`); }
// Settings colours hold red in the low byte.
function hex(colorRef) {
  const r = colorRef & 255, g = (colorRef >> 8) & 255, b = (colorRef >> 16) & 255;
  return '#' + [r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('');
}
function warnHighCount() { alert(`${captions.highCountWarningTitle}\n\n${captions.highCountWarning}`); }

$('form').addEventListener('change', async (event) => {
  const t = event.target;
  if (t.dataset.field !== undefined) {
    if (withString(t.value, (p) => core._nib_form_set_text(Number(t.dataset.field), p))) warnHighCount();
  } else if (t.dataset.choice !== undefined) {
    core._nib_form_set_choice(Number(t.dataset.choice), t.type === 'checkbox' ? Number(t.checked) : Number(t.value));
  } else if (t.id === 'kinds') {
    core._nib_form_select(Number(t.value));
  } else if (t.id === 'swatch') {
    const v = parseInt(t.value.slice(1), 16);
    core._nib_form_set_color(((v >> 16) & 255) | (v & 0xff00) | ((v & 255) << 16));
  } else if (t.id === 'eat-image' && t.files.length) {
    const file = t.files[0];
    const path = `/images/${file.name}`;
    core.FS.mkdirTree('/images');
    core.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    addPicture(path, await decode(file));
    withString(path, (p) => core._nib_form_image_chosen(p));
  }
  showForm();
});
$('form').addEventListener('click', (event) => {
  if (event.target.id !== 'remove') return;
  core._nib_form_remove_kind();
  showForm();
});
$('ok').textContent = captions.ok;
$('cancel').textContent = captions.cancel;
$('settings-title').textContent = captions.settingsWindow;
$('ok').addEventListener('click', () => {
  // A field being typed in counts as left, as in the dialog.
  document.activeElement?.blur?.();
  const outcome = withString(settingsFile, (p) => core._nib_form_ok(p));
  if (outcome === 1) warnHighCount();
  if (outcome < 0) { status(captions.errorTitle); return; }
  keep(core.FS.readFile(settingsFile));
  openForm();
  status('Settings kept in this browser.');
});
$('cancel').addEventListener('click', () => { openForm(); });
$('import').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  if (!file) return;
  const bytes = new Uint8Array(await file.arrayBuffer());
  keep(bytes);
  openForm();
  await loadKinds();
  status(`Settings imported from ${file.name}.`);
});
$('export').addEventListener('click', () => {
  const bytes = core.FS.analyzePath(settingsFile).exists ? core.FS.readFile(settingsFile) : new Uint8Array();
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = 'nibblersConfig.cfg';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});

// ---- Kinds: the gallery and the visitor's own. ----
async function fetchKind(name) {
  core.FS.mkdirTree('/kinds');
  const file = new Uint8Array(await (await fetch(`kinds/${name}.nibbler`)).arrayBuffer());
  core.FS.writeFile(`/kinds/${name}.nibbler`, file);
  const strip = new TextDecoder().decode(file).split(/\r?\n/)[0].trim();
  addPicture(`/kinds/${strip}`, await decode(await (await fetch(`kinds/${strip}`)).blob()));
}
// The gallery kinds the settings name, fetched before a run.
async function loadKinds() {
  for (const path of form.files) {
    const m = /^\/kinds\/(\w+)\.nibbler$/.exec(path);
    if (m && gallery.includes(m[1]) && !core.FS.analyzePath(path).exists) await fetchKind(m[1]);
  }
}
for (const name of gallery) {
  const button = document.createElement('button');
  button.textContent = `${captions.nibblerAdd.replace(/\.+$|…$/, '')}: ${name}`;
  button.addEventListener('click', async () => {
    await fetchKind(name);
    if (!withString(`/kinds/${name}.nibbler`, (p) => core._nib_form_add_kind(p))) status('No further kind fits.');
    showForm();
  });
  $('gallery').append(button);
}
async function addOwnKind(nibbler, pictures) {
  core.FS.mkdirTree('/own');
  const bytes = new Uint8Array(await nibbler.arrayBuffer());
  core.FS.writeFile(`/own/${nibbler.name}`, bytes);
  const strip = new TextDecoder().decode(bytes).split(/\r?\n/)[0].trim();
  const picture = pictures.find((p) => p.name === strip);
  if (!picture) { status(`Drop ${strip} together with ${nibbler.name}.`); return; }
  addPicture(`/own/${strip}`, await decode(picture));
  withString(`/own/${nibbler.name}`, (p) => core._nib_form_add_kind(p));
  showForm();
  status(`${nibbler.name} added; press ${captions.ok} to keep it.`);
}

// A kind made from drawings with transparency (one picture, an animation's frames, or several
// pictures as frames in order), as nibblers-make-kind makes it with its defaults: facing up.
const drawingTypes = { png: 'image/png', gif: 'image/gif', webp: 'image/webp', apng: 'image/apng' };
// Every frame with its alpha exactly: a canvas keeps premultiplied pixels, which changes the
// colours of half-transparent ones, so the browser's image decoder is asked first (where the
// page is served over https or from this computer).
// A decoded frame's own pixels, swizzled here: the browser's conversion to RGBA goes through
// premultiplied pixels too.
async function framePixels(image) {
  const width = image.displayWidth, height = image.displayHeight;
  const rgba = new Uint8Array(width * height * 4);
  const order = { RGBA: [0, 1, 2, 3], RGBX: [0, 1, 2, -1], BGRA: [2, 1, 0, 3], BGRX: [2, 1, 0, -1] }[image.format];
  if (!order || image.allocationSize() !== rgba.length) {
    await image.copyTo(rgba, { format: 'RGBA' });
    return { width, height, rgba };
  }
  const own = new Uint8Array(rgba.length);
  await image.copyTo(own);
  const [r, g, b, a] = order;
  for (let i = 0; i < rgba.length; i += 4) {
    rgba[i] = own[i + r];
    rgba[i + 1] = own[i + g];
    rgba[i + 2] = own[i + b];
    rgba[i + 3] = a < 0 ? 255 : own[i + a];
  }
  return { width, height, rgba };
}
async function decodeFrames(file) {
  const type = file.type || drawingTypes[file.name.split('.').pop().toLowerCase()];
  if (globalThis.ImageDecoder && type && await ImageDecoder.isTypeSupported(type)) {
    const decoder = new ImageDecoder({ data: await file.arrayBuffer(), type, premultiplyAlpha: 'none',
      colorSpaceConversion: 'none' });
    try {
      await decoder.tracks.ready;
      const frames = [];
      for (let i = 0; i < decoder.tracks.selectedTrack.frameCount; ++i) {
        const { image } = await decoder.decode({ frameIndex: i });
        try {
          frames.push(await framePixels(image));
        } finally { image.close(); }
      }
      return frames;
    } finally { decoder.close(); }
  }
  return [await decode(file)];
}
// Several pictures are frames in the order of their names, as a file manager lists them.
async function makeOwnKind(chosen) {
  const files = [...chosen].sort((a, b) => a.name.localeCompare(b.name, undefined, { numeric: true }));
  const frames = [];
  try {
    for (const f of files) frames.push(...await decodeFrames(f));
  } catch (e) {
    status(`No kind made: a picture could not be read (${e.message}).`);
    return;
  }
  const { width, height } = frames[0];
  if (frames.some((f) => f.width !== width || f.height !== height)) { status('The frames of a kind must all be the same size.'); return; }
  const name = files[0].name.replace(/\.[^.]*$/, '').replace(/[^\w.-]+/g, '_') || 'kind';
  const all = new Uint8Array(width * height * 4 * frames.length);
  frames.forEach((f, i) => all.set(f.rgba, i * width * height * 4));
  const nibbler = `/own/${name}.nibbler`;
  const made = withBytes(all, (px) => withString(nibbler, (p) => core._nib_make_kind(p, px, width, height, frames.length)));
  if (!made) { status(`No kind made from ${files[0].name}: ${text(core._nib_error())}`); return; }
  if (!withString(nibbler, (p) => core._nib_form_add_kind(p))) { status('No further kind fits.'); return; }
  showForm();
  const links = $('made');
  for (const a of links.querySelectorAll('a')) URL.revokeObjectURL(a.href);
  links.replaceChildren('Keep it: ', ...[`${name}.nibbler`, `${name}.bmp`].map((file) => {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([core.FS.readFile(`/own/${file}`)], { type: 'application/octet-stream' }));
    a.download = file;
    a.textContent = file;
    return a;
  }).flatMap((a, i) => (i ? [' ', a] : [a])));
  status(`${name}.nibbler made from ${files.length === 1 ? files[0].name : `${files.length} pictures`}; press ${captions.ok} to keep it.`);
}
$('drawing').addEventListener('change', async (event) => {
  if (event.target.files.length) await makeOwnKind(event.target.files);
  event.target.value = '';
});
const drawingDrop = $('drawing-drop');
drawingDrop.addEventListener('dragover', (e) => { e.preventDefault(); drawingDrop.classList.add('over'); });
drawingDrop.addEventListener('dragleave', () => drawingDrop.classList.remove('over'));
drawingDrop.addEventListener('drop', async (e) => {
  e.preventDefault();
  drawingDrop.classList.remove('over');
  if (e.dataTransfer.files.length) await makeOwnKind(e.dataTransfer.files);
});

// ---- The desktop and the run. ----
let desktop = null;
let timer = 0;
let frameImage = null;
const stats = { on: params.has('stats'), ticks: 0, ms: 0, core: 0, last: 0 };
$('stats').hidden = !stats.on;
$('stats').textContent = 'no tick yet';

function showDesktop(picture) {
  desktop = picture;
  stopRun();
  canvas.width = picture.width;
  canvas.height = picture.height;
  context.putImageData(new ImageData(new Uint8ClampedArray(picture.rgba), picture.width, picture.height), 0, 0);
}
// A run on the current desktop: repeatable from `seed` (a clock that stands still, as the native
// render tool runs), or with a fresh seed and the local time.
function startRun({ seed } = {}) {
  stopRun();
  const repeatable = seed !== undefined;
  const ok = withBytes(desktop.rgba, (px) => withString(settingsFile, (p) =>
    core._nib_start(px, desktop.width, desktop.height, p, repeatable ? 1 : 0, repeatable ? seed >>> 0 : 0, 0)));
  if (!ok) { status(text(core._nib_error())); return false; }
  status(text(core._nib_notes()));
  frameImage = null;
  present();
  return true;
}
function stopRun() {
  clearInterval(timer);
  timer = 0;
}
// Puts the changed rectangles of the module's RGBA frame on the canvas.
function present(count = -1) {
  const size = desktop.width * desktop.height * 4;
  const at = core._nib_rgba();
  if (!frameImage || frameImage.data.buffer !== core.HEAPU8.buffer || frameImage.data.byteOffset !== at) {
    frameImage = new ImageData(new Uint8ClampedArray(core.HEAPU8.buffer, at, size), desktop.width, desktop.height);
  }
  if (count < 0) { context.putImageData(frameImage, 0, 0); return; }
  const rects = new Int32Array(core.HEAPU8.buffer, core._nib_rects(), count * 4);
  for (let i = 0; i < count; ++i) {
    context.putImageData(frameImage, 0, 0, rects[i * 4], rects[i * 4 + 1], rects[i * 4 + 2], rects[i * 4 + 3]);
  }
}
function tick() {
  const started = performance.now();
  const count = core._nib_tick();
  const spent = performance.now() - started;
  if (count < 0) { status(text(core._nib_error())); endRun(); return -1; }
  present(count);
  stats.ticks += 1;
  stats.ms += spent;
  stats.core += core._nib_last_core_ms();
  if (stats.on && started - stats.last > 500) {
    stats.last = started;
    $('stats').textContent = `${core._nib_nibbler_count()} nibblers, ${desktop.width} x ${desktop.height}\n` +
      `tick ${(stats.ms / stats.ticks).toFixed(2)} ms (mean of ${stats.ticks}), ` +
      `${(stats.core / stats.ticks).toFixed(2)} ms of it in the core`;
  }
  return count;
}
// The stored settings' interval; a run's ticks come at most once a millisecond.
function interval() { return Math.max(1, core._nib_interval()); }

async function runFullScreen() {
  await loadKinds();
  if (!startRun()) return;
  try { await canvas.requestFullscreen(); } catch { /* shown in the page instead */ }
  timer = setInterval(tick, interval());
}
function endRun() {
  stopRun();
  if (document.fullscreenElement) document.exitFullscreen();
}
// The real saver's rules: a key, a click, the sixth movement of the pointer.
addEventListener('keydown', (e) => { if (timer && document.fullscreenElement && core._nib_end_on_key()) { e.preventDefault(); endRun(); } });
canvas.addEventListener('mousedown', () => { if (timer && document.fullscreenElement && core._nib_end_on_click()) endRun(); });
canvas.addEventListener('mousemove', (e) => {
  if (timer && document.fullscreenElement && core._nib_end_on_move(e.screenX, e.screenY)) endRun();
});
document.addEventListener('fullscreenchange', () => { if (!document.fullscreenElement) stopRun(); });

$('start').addEventListener('click', runFullScreen);
$('sample').addEventListener('click', () => showDesktop(sampleDesktop()));
$('picture').addEventListener('change', async (event) => {
  if (event.target.files.length) showDesktop(await decode(event.target.files[0]));
});
$('capture').addEventListener('click', async () => {
  try {
    const stream = await navigator.mediaDevices.getDisplayMedia({ video: true, audio: false });
    const video = document.createElement('video');
    video.muted = true;
    video.srcObject = stream;
    await video.play();
    await new Promise((resolve) => requestAnimationFrame(resolve));
    const shot = fromDrawable(video, video.videoWidth, video.videoHeight);
    for (const track of stream.getTracks()) track.stop();
    showDesktop(shot);
    await runFullScreen();
  } catch (e) {
    status(`The screen was not shared: ${e.message}`);
  }
});
const drop = $('drop');
for (const target of [drop, canvas]) {
  target.addEventListener('dragover', (e) => { e.preventDefault(); drop.classList.add('over'); });
  target.addEventListener('dragleave', () => drop.classList.remove('over'));
  target.addEventListener('drop', async (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    const files = [...e.dataTransfer.files];
    const nibbler = files.find((f) => f.name.endsWith('.nibbler'));
    if (nibbler) await addOwnKind(nibbler, files.filter((f) => f !== nibbler));
    else if (files.length) showDesktop(await decode(files[0]));
  });
}

$('install').href = text(core._nib_releases_address());
$('help').textContent = text(core._nib_help_text()).replace(/\r\n/g, '\n');
openForm();
showDesktop(sampleDesktop());
await loadKinds();
// The first thing a visitor sees: the saver at work on the sample desktop, in the page.
if (!params.has('still') && startRun()) timer = setInterval(tick, interval());

// For tests and the curious: the run by hand, seeded, without a timer.
globalThis.nibblers = {
  startRun, tick, present, showDesktop, endRun, form: () => form,
  desktopSize: () => desktop && [desktop.width, desktop.height],
  settingsBytes: () => core.FS.readFile(settingsFile),
  running: () => timer !== 0,
};
document.body.dataset.ready = '1';
