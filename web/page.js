// The page around the saver's core (nibblers.js / nibblers.wasm): desktops, settings, kinds, the
// live run on the page, the full-screen run and its ending rules. Everything stays in the browser.
import { drawSampleDesktop } from './sample.js';
import { FileStore, budgetBytes } from './store.js';

const params = new URLSearchParams(location.search);
const $ = (id) => document.getElementById(id);
const box = $('screen-box');
const canvas = $('screen');
const context = canvas.getContext('2d');
const settingsFile = '/nibblersConfig.cfg';  // the settings kept in this browser (none: the defaults)
const pendingFile = '/pending.cfg';          // settings that came with a link, shown and run, not yet kept
const storageKey = 'nibblersConfig.cfg';
const gallery = ['ant', 'ladybird', 'caterpillar', 'tortoise'];
// Settings files are a few hundred bytes; this leaves room for hundreds of kinds.
const maxSettingsBytes = 1024 * 1024;
const reducedMotion = globalThis.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;

// ---- Words on the page. ----
// Text from outside (file names, file contents, the core's notes) shown without control or
// direction characters, and cut when long.
function printable(value, limit = 160) {
  const s = String(value).replace(/[\u0000-\u001f\u007f-\u009f\u200e\u200f\u202a-\u202e\u2066-\u2069\ufffd]/g, '?');
  return s.length > limit ? `${s.slice(0, limit - 1)}…` : s;
}
// Said where the visitor acted: under the run, or beside Ok for the settings.
let sayIn = 'status';
function say(message, { error = false, where = sayIn } = {}) {
  for (const id of ['status', 'settings-status']) {
    const line = $(id);
    line.textContent = id === where ? message : '';
    line.classList.toggle('error', id === where && error);
  }
}
const fail = (message, where) => say(message, { error: true, where });

const megabytes = (bytes) => `${(bytes / (1024 * 1024)).toFixed(bytes < 10 * 1024 * 1024 ? 1 : 0)} MB`;
// Every handler's failure is said on the page, never left to the console.
const guard = (fn) => async (...args) => {
  // What the settings column does is said beside Ok.
  if (args[0]?.target?.closest) sayIn = args[0].target.closest('#settings') ? 'settings-status' : 'status';
  try {
    return await fn(...args);
  } catch (e) {
    fail(`Something went wrong: ${printable(e?.message ?? e)}. Reloading the page starts afresh.`);
    return undefined;
  }
};
addEventListener('unhandledrejection', (e) => {
  e.preventDefault();
  fail(`Something went wrong: ${printable(e.reason?.message ?? e.reason)}.`);
});

// ---- "Install it": the file for the visitor's system. ----
function setUpInstall() {
  const link = $('install');
  const version = /^\d[\w.]*$/.test(link.dataset.version) ? link.dataset.version : null;
  const setup = version ? `nibblers-${version}-setup.exe` : 'the setup (.exe)';
  const deb = version ? `nibblers_${version}_amd64.deb` : 'the package (.deb)';
  const agent = navigator.userAgent;
  if (/Windows/.test(agent)) link.textContent = `Install it for Windows: ${setup}`;
  else if (/Linux|X11/.test(agent) && !/Android|CrOS/.test(agent)) link.textContent = `Install it for Linux: ${deb}`;
  else link.textContent = 'Install it on Windows or Linux';
  for (const e of document.querySelectorAll('.setup-name')) e.textContent = setup;
  for (const e of document.querySelectorAll('.deb-name')) e.textContent = deb;
}
setUpInstall();
// Phones and tablets share no screen with a page.
$('capture').hidden = !navigator.mediaDevices?.getDisplayMedia;
// Offline once visited: only where service workers may run (http and https, not file://).
if (navigator.serviceWorker && /^https?:$/.test(location.protocol)) navigator.serviceWorker.register('sw.js').catch(() => {});

// ---- Pictures: the browser decodes, the core gets RGBA. ----
function scratch(width, height) {
  if (globalThis.OffscreenCanvas) return new OffscreenCanvas(width, height);
  return Object.assign(document.createElement('canvas'), { width, height });
}
function fromDrawable(drawable, width, height) {
  const c = scratch(width, height).getContext('2d', { willReadFrequently: true });
  c.drawImage(drawable, 0, 0, width, height);
  return { width, height, rgba: new Uint8Array(c.getImageData(0, 0, width, height).data.buffer) };
}
function sampleDesktop(width = 1280, height = 800) {
  const c = scratch(width, height).getContext('2d');
  drawSampleDesktop(c, width, height);
  return { ...fromDrawable(c.canvas, width, height), sample: true };
}
// The largest desktop worth running: the screen in device pixels (at least the page's 1280 x 800).
function screenPixels() {
  const ratio = globalThis.devicePixelRatio || 1;
  return [Math.max(1280, Math.round(screen.width * ratio)), Math.max(800, Math.round(screen.height * ratio))];
}
class PictureError extends Error {}
// A picture file decoded, scaled down to fit `fit` ([width, height]) when it is larger.
async function readPicture(file, fit = null) {
  const name = printable(file.name, 80);
  if (file.type === 'image/svg+xml' || /\.svgz?$/i.test(file.name)) {
    throw new PictureError(`${name} is a drawing (SVG), which the saver cannot eat: use a PNG, JPEG, GIF, WebP or BMP picture.`);
  }
  let bitmap;
  try {
    bitmap = await createImageBitmap(file, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
  } catch {
    throw new PictureError(`${name} could not be read as a picture: it may be damaged, or not a PNG, JPEG, GIF, WebP or BMP picture.`);
  }
  let { width, height } = bitmap;
  let scaled = false;
  if (fit && (width > fit[0] || height > fit[1])) {
    const scale = Math.min(fit[0] / width, fit[1] / height);
    width = Math.max(1, Math.round(width * scale));
    height = Math.max(1, Math.round(height * scale));
    const smaller = await createImageBitmap(bitmap, { resizeWidth: width, resizeHeight: height, resizeQuality: 'high' });
    bitmap.close();
    bitmap = smaller;
    scaled = true;
  }
  const picture = fromDrawable(bitmap, width, height);
  bitmap.close();
  return { ...picture, scaled };
}
async function pictureBlob(picture) {
  const c = scratch(picture.width, picture.height);
  c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(picture.rgba.buffer), picture.width, picture.height), 0, 0);
  return c.convertToBlob ? c.convertToBlob({ type: 'image/png' }) : new Promise((resolve) => c.toBlob(resolve, 'image/png'));
}
// A file name safe as a path in the module's files and in the settings file.
const safeName = (name, fallback) => name.replace(/^.*[\\/]/, '').replace(/[^\w.\- ]+/g, '_').slice(0, 100) || fallback;

// ---- The desktop on the page, at once: the sample, and a word that the saver is loading. ----
let desktop = null;
function showDesktop(picture) {
  desktop = picture;
  canvas.width = picture.width;
  canvas.height = picture.height;
  context.putImageData(new ImageData(new Uint8ClampedArray(picture.rgba.buffer, picture.rgba.byteOffset, picture.rgba.length),
    picture.width, picture.height), 0, 0);
}
showDesktop(sampleDesktop());

// A tiny module using a SIMD instruction: the core is built with them.
const simdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 8, 1, 6, 0, 65, 0, 253, 17, 11]);
function missingFeature() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    return 'it has no WebAssembly (or it is switched off, as some security settings do)';
  }
  if (!WebAssembly.validate(simdProbe)) return 'its WebAssembly lacks SIMD, which came in 2021 (Safari 16.4 in 2023)';
  if (typeof createImageBitmap !== 'function') return 'it cannot decode pictures for scripts (createImageBitmap)';
  return null;
}
function unsupported(why) {
  $('loading').hidden = true;
  const p = $('unsupported');
  p.hidden = false;
  p.replaceChildren(`This browser cannot run the saver: ${why}. A current Firefox, Chrome, Edge or Safari runs it; or `,
    Object.assign(document.createElement('a'), { href: $('install').href, textContent: 'install it' }), ' on Windows or Linux.');
}
async function loadCore() {
  await new Promise((resolve, reject) => {
    const script = Object.assign(document.createElement('script'), { src: 'nibblers.js' });
    script.onload = resolve;
    script.onerror = () => reject(new Error('nibblers.js did not load'));
    document.head.append(script);
  });
  return globalThis.createNibblers();
}

const missing = missingFeature();
let core = null;
if (missing) {
  unsupported(missing);
} else {
  try {
    core = await loadCore();
  } catch (e) {
    $('loading').hidden = true;
    fail(`The saver could not be loaded (${printable(e?.message ?? e)}). Check the connection and reload the page.`);
  }
}
if (core) await start();

// Everything that needs the module.
async function start() {
  // ---- Talking to the module. ----
  function withString(value, use) {
    const size = core.lengthBytesUTF8(value) + 1;
    const at = core._nib_alloc(size);
    core.stringToUTF8(value, at, size);
    try { return use(at); } finally { core._nib_free(at); }
  }
  function withBytes(bytes, use) {
    const at = core._nib_alloc(Math.max(1, bytes.length));
    core.HEAPU8.set(bytes, at);
    try { return use(at); } finally { core._nib_free(at); }
  }
  const text = (pointer) => core.UTF8ToString(pointer);
  const exists = (path) => core.FS.analyzePath(path).exists;
  function writeFile(path, bytes) {
    const folder = path.lastIndexOf('/');
    if (folder > 0) core.FS.mkdirTree(path.slice(0, folder));
    core.FS.writeFile(path, bytes);
  }
  function addPicture(path, picture) {
    withString(path, (p) => withBytes(picture.rgba, (px) => core._nib_add_picture(p, px, picture.width, picture.height)));
  }
  const captions = JSON.parse(text(core._nib_captions()));
  for (const e of document.querySelectorAll('[data-caption]')) if (captions[e.dataset.caption]) e.textContent = captions[e.dataset.caption];
  $('settings-title').textContent = captions.settingsWindow;
  $('install').href = text(core._nib_releases_address());
  for (const a of document.querySelectorAll('a.releases')) a.href = $('install').href;
  $('help').textContent = text(core._nib_help_text()).replace(/\r\n/g, '\n');

  // The visitor's files, kept in the browser's storage.
  const store = await FileStore.open();
  async function keepFile(path, role, name, blob) {
    if (!store) return 'This browser keeps no files for pages (private browsing?), so it is gone after a reload.';
    if (!await store.put(path, role, name, blob)) {
      return `It is not kept after a reload: the files this page keeps may not pass ${megabytes(budgetBytes)}.`;
    }
    await showKept();
    return '';
  }
  async function showKept() {
    const used = store ? await store.used() : 0;
    $('kept').textContent = store
      ? `The pictures and kinds you give this page are kept in this browser, up to ${megabytes(budgetBytes)}, so that they are still here next time; the picture of your screen is not kept. Kept now: ${megabytes(used)}.`
      : 'This browser keeps no files for this page (private browsing?): pictures and kinds you give it are gone after a reload.';
  }

  // ---- Settings: the dialog model, kept settings, pending settings from a link. ----
  function settingsProblem(bytes) {
    writeFile('/check.cfg', bytes);
    const problem = withString('/check.cfg', (p) => text(core._nib_settings_problem(p)));
    core.FS.unlink('/check.cfg');
    return problem;
  }
  // The defaults as the core writes them: what Export gives before any Ok.
  withString('/none.cfg', (p) => core._nib_form_open(p));
  withString('/defaults.cfg', (p) => core._nib_form_ok(p));
  const defaultBytes = core.FS.readFile('/defaults.cfg');

  function storedBytes() {
    const kept = localStorage.getItem(storageKey);
    return kept === null ? null : Uint8Array.from(kept, (ch) => ch.charCodeAt(0));
  }
  // Local storage holds text: one character per byte keeps the file exactly. False when the
  // browser refuses (its quota).
  function keep(bytes) {
    let kept = '';
    for (let i = 0; i < bytes.length; i += 8192) kept += String.fromCharCode(...bytes.subarray(i, i + 8192));
    try {
      localStorage.setItem(storageKey, kept);
      return true;
    } catch {
      return false;
    }
  }
  // What runs: the pending settings while there are some, else the kept ones.
  let pending = false;
  const runFile = () => (pending ? pendingFile : settingsFile);
  function loadKept() {
    const bytes = storedBytes();
    if (bytes && !settingsProblem(bytes)) writeFile(settingsFile, bytes);
    else if (exists(settingsFile)) core.FS.unlink(settingsFile);
    return bytes && !exists(settingsFile) ? 'The settings this browser kept were damaged; the defaults are shown.' : '';
  }

  // The form is built once in the page; each update sets its elements' values, so focus stays.
  const formElement = $('form');
  let form = {};
  function openForm(path = runFile()) {
    withString(path, (p) => core._nib_form_open(p));
    showForm();
  }
  function showForm() {
    form = JSON.parse(text(core._nib_form_state()));
    for (const input of formElement.querySelectorAll('input[data-field]')) {
      const value = form[input.dataset.key];
      if (input.value !== value) input.value = value;
    }
    formElement.querySelector('[data-key="collisions"]').checked = form.collisions === 1;
    for (const [name, key] of [['eat', 'eat'], ['colour', 'colour'], ['imageMode', 'imageMode']]) {
      for (const radio of formElement.querySelectorAll(`input[name="${name}"]`)) radio.checked = Number(radio.value) === form[key];
    }
    $('swatch').value = hex(form.swatch);
    const list = $('kinds');
    const labels = form.kinds.map((k) => printable(k, 80));
    if ([...list.options].map((o) => o.textContent).join('\n') !== labels.join('\n')) {
      list.replaceChildren(...labels.map((label, i) => new Option(label, String(i))));
    }
    list.selectedIndex = form.selected;
    $('kind-path').textContent = printable(form.path);
    $('image-path').textContent = printable(form.image);
    $('remove').disabled = !form.canRemove;
  }
  // Settings colours hold red in the low byte.
  function hex(colorRef) {
    const r = colorRef & 255, g = (colorRef >> 8) & 255, b = (colorRef >> 16) & 255;
    return `#${[r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('')}`;
  }
  const colorRef = (value) => {
    const v = parseInt(value.replace('#', ''), 16);
    return ((v >> 16) & 255) | (v & 0xff00) | ((v & 255) << 16);
  };
  function warnHighCount() { alert(`${captions.highCountWarningTitle}\n\n${captions.highCountWarning}`); }

  formElement.addEventListener('submit', (e) => e.preventDefault());
  formElement.addEventListener('change', guard(async (event) => {
    const t = event.target;
    if (t.dataset.field !== undefined) {
      if (withString(t.value, (p) => core._nib_form_set_text(Number(t.dataset.field), p))) warnHighCount();
    } else if (t.dataset.choice !== undefined) {
      core._nib_form_set_choice(Number(t.dataset.choice), t.type === 'checkbox' ? Number(t.checked) : Number(t.value));
    } else if (t.id === 'kinds') {
      core._nib_form_select(Number(t.value));
    } else if (t.id === 'swatch') {
      core._nib_form_set_color(colorRef(t.value));
    } else if (t.id === 'eat-image') {
      const file = t.files[0];
      t.value = '';  // the same file chosen again is read again
      if (file) await chooseEatImage(file);
    }
    showForm();
  }));
  $('remove').addEventListener('click', guard(() => {
    core._nib_form_remove_kind();
    showForm();
  }));
  async function chooseEatImage(file) {
    const picture = await readPicture(file, screenPixels()).catch((e) => {
      if (e instanceof PictureError) { fail(e.message); return null; }
      throw e;
    });
    if (!picture) return;
    const path = `/images/${safeName(file.name, 'picture.png')}`;
    const blob = picture.scaled ? await pictureBlob(picture) : file;
    writeFile(path, new Uint8Array(await blob.arrayBuffer()));
    addPicture(path, picture);
    withString(path, (p) => core._nib_form_image_chosen(p));
    const kept = await keepFile(path, 'image', file.name, blob);
    say(`${printable(file.name, 80)} chosen to eat to${picture.scaled ? `, scaled to ${picture.width} x ${picture.height}` : ''}; press ${captions.ok} to use it. ${kept}`.trim());
  }

  $('ok').addEventListener('click', guard(async () => {
    // A field being typed in counts as left, as in the dialog; the focus stays on Ok.
    const typing = document.activeElement;
    if (typing?.dataset?.field !== undefined) typing.dispatchEvent(new Event('change', { bubbles: true }));
    const outcome = withString(settingsFile, (p) => core._nib_form_ok(p));
    if (outcome === 1) warnHighCount();
    if (outcome < 0) { fail(`${captions.errorTitle} The settings could not be written.`); return; }
    const bytes = core.FS.readFile(settingsFile);
    pending = false;
    if (!keep(bytes)) fail('The browser refused to keep the settings (its storage is full): they apply until a reload.');
    else say('Settings kept in this browser.');
    openForm();
    showAddress();
    await restartRun();
  }));
  $('cancel').addEventListener('click', guard(async () => {
    const wasPending = pending;
    pending = false;
    openForm();
    say(wasPending ? 'Back to your own settings.' : '');
    if (wasPending) await restartRun();
  }));
  $('reset').addEventListener('click', guard(() => {
    writeFile('/reset.cfg', defaultBytes);
    openForm('/reset.cfg');
    say(`The defaults are shown: press ${captions.ok} to keep them.`);
  }));

  async function importSettings(file) {
    const name = printable(file.name, 80);
    if (file.size > maxSettingsBytes) {
      fail(`${name} is not a settings file: at ${megabytes(file.size)} it is far larger than one. Nothing was changed.`);
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (bytes.length === 0) { fail(`${name} is empty: nothing was changed.`); return; }
    if (settingsProblem(bytes)) { fail(`${name} is not a Nibblers settings file: nothing was changed.`); return; }
    if (!keep(bytes)) { fail('The browser refused to keep the settings (its storage is full). Nothing was changed.'); return; }
    pending = false;
    loadKept();
    openForm();
    showAddress();
    say(`Settings imported from ${name}.`);
    await restartRun();
  }
  $('import').addEventListener('change', guard(async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) await importSettings(file);
  }));
  $('export').addEventListener('click', guard(() => {
    const bytes = exists(runFile()) ? core.FS.readFile(runFile()) : defaultBytes;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = 'nibblersConfig.cfg';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }));

  // ---- The settings in the address, to share: the numbers, the colour, the gallery's kinds. ----
  const linkKeys = ['count', 'hunger', 'angles', 'interval', 'collide', 'colour', 'kinds'];
  function fileValues(bytes) {
    const lines = new TextDecoder('latin1').decode(bytes).split(/\r?\n/).map((l) => l.trim());
    const [count, angles, eatMode, colorMode, color, image, , hunger, collide, interval, kindCount] = lines.slice(1, 12);
    const kinds = [];
    for (let k = 0; k < Math.min(Number(kindCount) || 0, 32767); ++k) kinds.push([lines[12 + 2 * k] ?? '', lines[13 + 2 * k] ?? '']);
    return { count, angles, eatMode, colorMode, color: Number(color), image, hunger, collide, interval, kinds };
  }
  // The settings that run now.
  const runValues = () => fileValues(exists(runFile()) ? core.FS.readFile(runFile()) : defaultBytes);
  const runKinds = () => runValues().kinds.map(([path]) => path);
  function shareParams(bytes) {
    const v = fileValues(bytes);
    const out = new URLSearchParams();
    for (const key of ['count', 'hunger', 'angles', 'interval']) out.set(key, v[key]);
    out.set('collide', v.collide === '0' ? '0' : '1');
    out.set('colour', v.colorMode === '1' ? hex(v.color).slice(1) : 'desktop');
    out.set('kinds', v.kinds.map(([path, ratio], i) => {
      const m = /^\/kinds\/(\w+)\.nibbler$/.exec(path);
      return i === 0 ? `nibbler:${ratio}` : m && gallery.includes(m[1]) ? `${m[1]}:${ratio}` : null;
    }).filter(Boolean).join(','));
    return out;
  }
  function addressFor(bytes) {
    const out = new URLSearchParams([...params].filter(([key]) => !linkKeys.includes(key)));
    if (bytes) for (const [key, value] of shareParams(bytes)) out.set(key, value);
    const query = out.toString();
    return `${location.pathname}${query ? `?${query}` : ''}${location.hash}`;
  }
  // The address shows the settings that run.
  function showAddress() {
    const bytes = exists(runFile()) ? core.FS.readFile(runFile()) : null;
    history.replaceState(null, '', addressFor(bytes));
  }
  // Settings from a link, through the dialog's own corrections; the gallery kinds fetched.
  async function settingsFromLink() {
    withString('/none.cfg', (p) => core._nib_form_open(p));
    showForm();
    ['count', 'hunger', 'angles', 'interval'].forEach((key, field) => {
      if (params.has(key)) withString(params.get(key), (p) => core._nib_form_set_text(field, p));
    });
    if (params.has('collide')) core._nib_form_set_choice(3, params.get('collide') === '0' ? 0 : 1);
    const color = params.get('colour');
    if (color && /^[0-9a-f]{6}$/i.test(color)) {
      core._nib_form_set_choice(1, 1);
      core._nib_form_set_color(colorRef(color));
    }
    const skipped = [];
    for (const entry of (params.get('kinds') ?? '').split(',').filter(Boolean).slice(0, 64)) {
      const [name, ratio = '100'] = entry.split(':');
      if (name !== 'nibbler' && !gallery.includes(name)) { skipped.push(printable(name, 40)); continue; }
      if (name !== 'nibbler') {
        await fetchKind(name);
        if (!withString(`/kinds/${name}.nibbler`, (p) => core._nib_form_add_kind(p))) continue;
      }
      core._nib_form_select(name === 'nibbler' ? 0 : JSON.parse(text(core._nib_form_state())).kinds.length - 1);
      withString(ratio, (p) => core._nib_form_set_text(4, p));
    }
    core._nib_form_select(0);
    withString(pendingFile, (p) => core._nib_form_ok(p));
    return skipped;
  }

  // ---- Kinds: the gallery and the visitor's own. ----
  async function fetchKind(name) {
    if (exists(`/kinds/${name}.nibbler`)) return;
    const response = await fetch(`kinds/${name}.nibbler`);
    if (!response.ok) throw new Error(`the gallery's ${name} could not be fetched`);
    const file = new Uint8Array(await response.arrayBuffer());
    const strip = new TextDecoder().decode(file).split(/\r?\n/)[0].trim();
    const picture = await fetch(`kinds/${strip}`);
    if (!picture.ok) throw new Error(`the gallery's ${name} could not be fetched`);
    const stripBlob = await picture.blob();
    addPicture(`/kinds/${strip}`, await readPicture(stripBlob));
    writeFile(`/kinds/${strip}`, new Uint8Array(await stripBlob.arrayBuffer()));
    writeFile(`/kinds/${name}.nibbler`, file);
  }
  // The gallery kinds the settings at `path` name, fetched before a run.
  // A kind the settings name where this browser has nothing (an installed saver's C:\... or
  // /usr/share/... path) runs as the kind of that name that the page has: the visitor's own,
  // else the gallery's. The settings stay as they are, so that they export unchanged.
  const baseName = (path) => path.replace(/^.*[\\/]/, '');
  const standIns = new Map();
  function standInFor(path) {
    const own = `/own/${safeName(baseName(path), 'kind.nibbler')}`;
    if (exists(own)) return own;
    const kind = gallery.find((k) => `${k}.nibbler` === baseName(path).toLowerCase());
    return kind ? `/kinds/${kind}.nibbler` : null;
  }
  // Where the core looks for a kind's strip: beside its file, every separator made '/'.
  function stripPath(nibblerPath, strip) {
    const cut = Math.max(nibblerPath.lastIndexOf('/', nibblerPath.length - 2), nibblerPath.lastIndexOf('\\', nibblerPath.length - 2));
    return (nibblerPath.slice(0, cut + 1) + strip).replace(/\\/g, '/');
  }
  async function loadKinds(paths) {
    const problems = [];
    for (const path of paths.slice(1)) {
      const m = /^\/kinds\/(\w+)\.nibbler$/.exec(path);
      if (m && gallery.includes(m[1])) {
        await fetchKind(m[1]).catch((e) => problems.push(e.message));
        continue;
      }
      if (path.startsWith('/own/') || path.length > 1000 || (exists(path) && !standIns.has(path))) continue;
      const m2 = /^\/kinds\/(\w+)\.nibbler$/.exec(standInFor(path) ?? '');
      if (m2) await fetchKind(m2[1]).catch((e) => problems.push(e.message));
      const source = standInFor(path);
      if (!source || !exists(source) || standIns.get(path) === source) continue;
      const bytes = core.FS.readFile(source);
      const strip = nibblerStrip(bytes);
      const stripFile = `${source.slice(0, source.lastIndexOf('/') + 1)}${strip}`;
      if (!strip || !exists(stripFile)) continue;
      addPicture(stripPath(path, strip), await readPicture(new Blob([core.FS.readFile(stripFile)])));
      writeFile(path, bytes);
      standIns.set(path, source);
    }
    return problems;
  }
  for (const name of gallery) {
    const button = document.createElement('button');
    button.type = 'button';
    button.disabled = true;
    button.textContent = `${captions.nibblerAdd.replace(/\.+$|…$/, '')}: ${name}`;
    button.addEventListener('click', guard(async () => {
      await fetchKind(name);
      if (!withString(`/kinds/${name}.nibbler`, (p) => core._nib_form_add_kind(p))) say('No further kind fits.');
      else say(`The ${name} is in the list; press ${captions.ok} to run it.`);
      showForm();
    }));
    $('gallery').append(button);
  }
  // A .nibbler file: its strip's name on the first line, then the mouth distance and the radius.
  function nibblerStrip(bytes) {
    if (bytes.length > 4096 || bytes.includes(0)) return null;
    const lines = new TextDecoder('latin1').decode(bytes).split(/\r?\n/).map((l) => l.trim());
    if (lines.length < 3 || !/^-?\d+$/.test(lines[1]) || !/^-?\d+$/.test(lines[2])) return null;
    const strip = lines[0];
    return strip && strip.length <= 200 && !/[\\/\u0000-\u001f\u007f]/.test(strip) ? strip : null;
  }
  async function addOwnKind(nibbler, pictures) {
    const name = printable(nibbler.name, 80);
    const bytes = new Uint8Array(await nibbler.slice(0, 8192).arrayBuffer());
    const strip = nibblerStrip(bytes);
    if (!strip) {
      fail(`${name} is not a nibbler file: its first line names its picture strip, the next two hold two numbers.`);
      return;
    }
    const picture = pictures.find((p) => p.name === strip);
    if (!picture) { fail(`Drop ${printable(strip, 80)} together with ${name}: it is the kind's picture strip.`); return; }
    const decoded = await readPicture(picture).catch((e) => { if (e instanceof PictureError) fail(e.message); else throw e; });
    if (!decoded) return;
    const path = `/own/${safeName(nibbler.name, 'kind.nibbler')}`;
    writeFile(path, bytes);
    writeFile(`/own/${strip}`, new Uint8Array(await picture.arrayBuffer()));
    addPicture(`/own/${strip}`, decoded);
    const kept = await keepFile(path, 'kind', nibbler.name, new Blob([bytes])) || await keepFile(`/own/${strip}`, 'strip', strip, picture);
    // The kind the settings name but this browser lacked: it takes its place, the settings unchanged.
    const lacked = runKinds().slice(1).find((p) => !p.startsWith('/own/') && standInFor(p) === path);
    if (lacked) {
      say(`${name} takes the place of ${printable(lacked, 100)}. ${kept}`.trim());
      await restartRun();
      return;
    }
    if (!withString(path, (p) => core._nib_form_add_kind(p))) { say('No further kind fits.'); return; }
    showForm();
    say(`${name} added; press ${captions.ok} to keep it. ${kept}`.trim());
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
    return [await readPicture(file)];
  }
  // Several pictures are frames in the order of their names, as a file manager lists them.
  async function makeOwnKind(chosen) {
    const files = [...chosen].sort((a, b) => a.name.localeCompare(b.name, undefined, { numeric: true }));
    const frames = [];
    try {
      for (const f of files) frames.push(...await decodeFrames(f));
    } catch (e) {
      fail(`No kind made: a picture could not be read (${printable(e.message, 120)}).`);
      return;
    }
    if (!frames.length) { fail('No kind made: the pictures hold no frame.'); return; }
    const { width, height } = frames[0];
    if (frames.some((f) => f.width !== width || f.height !== height)) { fail('No kind made: the frames of a kind must all be the same size.'); return; }
    const name = safeName(files[0].name.replace(/\.[^.]*$/, ''), 'kind');
    const all = new Uint8Array(width * height * 4 * frames.length);
    frames.forEach((f, i) => all.set(f.rgba, i * width * height * 4));
    const nibbler = `/own/${name}.nibbler`;
    const made = withBytes(all, (px) => withString(nibbler, (p) => core._nib_make_kind(p, px, width, height, frames.length)));
    if (!made) { fail(`No kind made from ${printable(files[0].name, 80)}: ${printable(text(core._nib_error()))}`); return; }
    if (!withString(nibbler, (p) => core._nib_form_add_kind(p))) { say('No further kind fits.'); return; }
    showForm();
    const links = $('made');
    for (const a of links.querySelectorAll('a')) URL.revokeObjectURL(a.href);
    const made2 = [`${name}.nibbler`, `${name}.bmp`].map((file) => new Blob([core.FS.readFile(`/own/${file}`)], { type: 'application/octet-stream' }));
    links.replaceChildren('Keep it: ', ...[`${name}.nibbler`, `${name}.bmp`].map((file, i) => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(made2[i]);
      a.download = file;
      a.textContent = file;
      return a;
    }).flatMap((a, i) => (i ? [' ', a] : [a])));
    const kept = await keepFile(nibbler, 'kind', `${name}.nibbler`, made2[0]) || await keepFile(`/own/${name}.bmp`, 'strip', `${name}.bmp`, made2[1]);
    say(`${name}.nibbler made from ${files.length === 1 ? printable(files[0].name, 80) : `${files.length} pictures`}; press ${captions.ok} to keep it. ${kept}`.trim());
  }
  $('drawing').addEventListener('change', guard(async (event) => {
    const files = [...event.target.files];
    event.target.value = '';
    if (files.length) await makeOwnKind(files);
  }));

  // ---- The run: live on the page, and full screen. ----
  let timer = 0;
  let frameImage = null;
  let fullRun = false;
  let paused = params.has('still') || reducedMotion;
  let generation = 0;
  let pageDesktop = desktop;
  const stats = { on: params.has('stats'), ticks: 0, ms: 0, core: 0, last: 0 };
  $('stats').hidden = !stats.on;
  $('stats').textContent = 'no tick yet';

  // Notes about the run: kinds and pictures the settings name that this browser does not have,
  // said with what to do, then the core's own notes on anything else.
  function runNotes(fetchProblems) {
    const lines = [];
    const run = runValues();
    const absent = run.kinds.slice(1).map(([path]) => path).filter((path) => !exists(path));
    const taken = run.kinds.slice(1).map(([path]) => path).filter((path) => standIns.has(path));
    if (taken.length) {
      lines.push(`Run as this page's own: ${taken.map((path) => `${printable(baseName(path), 60)} (for ${printable(path, 100)})`).join(', ')}.`);
    }
    if (absent.length) {
      const named = absent.map((path) => printable(baseName(path), 60));
      const one = absent.length === 1;
      lines.push(`Not in this browser: ${named.join(', ')}; the default nibbler takes ${one ? 'its' : 'their'} place. ` +
        `Drop ${one ? 'that file' : 'each of these files'} together with ${one ? 'its' : 'their'} picture strip on the desktop ` +
        `to run ${one ? 'it' : 'them'} here, or remove ${one ? 'it' : 'them'} from the list.`);
    }
    const image = run.eatMode === '1' && run.image && !exists(run.image) ? run.image : null;
    if (image) lines.push(`The picture to eat to, ${printable(baseName(image), 60)}, is not in this browser: choose it with ${captions.imageBrowse}`);
    for (const problem of fetchProblems) lines.push(`${printable(problem)}.`);
    const mentioned = [...absent, ...(image ? [image] : [])];
    for (const note of text(core._nib_notes()).split('\n').filter(Boolean)) {
      if (!mentioned.some((path) => note.includes(path))) lines.push(printable(note, 300));
    }
    $('notes').textContent = lines.join('\n');
  }
  // A run on `picture`: repeatable from `seed` (a clock that stands still, as the native render
  // tool runs), or with a fresh seed and the local time.
  function startRun({ seed, on = desktop } = {}) {
    stopTicks();
    if (on !== desktop) showDesktop(on);
    const repeatable = seed !== undefined;
    const ok = withBytes(on.rgba, (px) => withString(runFile(), (p) =>
      core._nib_start(px, on.width, on.height, p, repeatable ? 1 : 0, repeatable ? seed >>> 0 : 0, 0)));
    if (!ok) { fail(`The saver could not start: ${printable(text(core._nib_error()))}`); return false; }
    frameImage = null;
    present();
    Object.assign(stats, { ticks: 0, ms: 0, core: 0, last: 0 });
    return true;
  }
  function stopTicks() {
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
    if (count < 0) { fail(`The saver stopped: ${printable(text(core._nib_error()))}`); endRun(); stopTicks(); return -1; }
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
  // The running settings' interval; a run's ticks come at most once a millisecond.
  const interval = () => Math.max(1, core._nib_interval());
  function tickOn() {
    stopTicks();
    timer = setInterval(tick, interval());
  }
  // The page's canvas: always a run of the current settings on the current desktop.
  async function restartRun() {
    const mine = ++generation;
    const problems = await loadKinds(runKinds());
    if (mine !== generation || fullRun) return;
    if (!startRun({ on: pageDesktop })) return;
    runNotes(problems);
    if (!paused) tickOn();
  }
  function setPaused(value) {
    paused = value;
    $('pause').textContent = paused ? 'Run here' : 'Pause';
    $('pause').setAttribute('aria-pressed', String(paused));
    if (paused) stopTicks();
    else if (!fullRun) tickOn();
  }
  $('pause').addEventListener('click', () => setPaused(!paused));

  // Where the pointer was last seen, in screen pixels: the position the movement rule starts from.
  let pointer = null;
  addEventListener('pointermove', (e) => { pointer = [e.screenX, e.screenY]; }, { passive: true });
  function fullScreenDesktop() {
    if (!pageDesktop.sample) return pageDesktop;
    // The sample desktop is drawn for the screen itself, upright on an upright phone.
    const [w, h] = [screen.width, screen.height].map((v) => Math.round(v * (globalThis.devicePixelRatio || 1)));
    const scale = Math.min(1, Math.sqrt(4e6 / (w * h)));
    return sampleDesktop(Math.max(320, Math.round(w * scale)), Math.max(240, Math.round(h * scale)));
  }
  let hintTimer = 0;
  async function runFullScreen(event) {
    ++generation;
    // The click or key that starts the run marks where the pointer is, as the installed saver's
    // first pointer message does: the sixth movement from there ends it.
    const at = event?.detail > 0 ? [event.screenX, event.screenY] : pointer;
    fullRun = true;
    try {
      await box.requestFullscreen({ navigationUI: 'hide' });
    } catch {
      fullRun = false;
      fail('This browser would not show the saver full screen; it runs here on the page instead.');
      setPaused(false);
      return;
    }
    const problems = await loadKinds(runKinds());
    if (!document.fullscreenElement) { fullScreenEnded(); return; }
    if (!startRun({ on: fullScreenDesktop() })) { endRun(); return; }
    runNotes(problems);
    if (at) core._nib_end_on_move(at[0], at[1]);
    const hint = $('hint');
    if (globalThis.matchMedia?.('(pointer: coarse)').matches) hint.textContent = 'A touch or a key ends it';
    hint.hidden = false;
    hint.classList.remove('gone');
    clearTimeout(hintTimer);
    hintTimer = setTimeout(() => hint.classList.add('gone'), 3000);
    tickOn();
  }
  function endRun() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else fullScreenEnded();
  }
  function fullScreenEnded() {
    if (!fullRun) return;
    fullRun = false;
    stopTicks();
    $('hint').hidden = true;
    restartRun();
  }
  // The installed saver's rules: a key, a click, the wheel, the sixth movement of the pointer.
  const inFullRun = () => fullRun && timer && document.fullscreenElement;
  addEventListener('keydown', (e) => { if (inFullRun() && core._nib_end_on_key()) { e.preventDefault(); endRun(); } });
  box.addEventListener('pointerdown', (e) => { if (inFullRun() && core._nib_end_on_click()) { e.preventDefault(); endRun(); } });
  box.addEventListener('wheel', (e) => { if (inFullRun() && core._nib_end_on_wheel()) { e.preventDefault(); endRun(); } });
  box.addEventListener('pointermove', (e) => {
    if (inFullRun() && core._nib_end_on_move(e.screenX, e.screenY)) endRun();
  });
  document.addEventListener('fullscreenchange', () => { if (!document.fullscreenElement) fullScreenEnded(); });

  // ---- Desktops: the sample, a picture, the screen. ----
  async function useDesktop(picture, { file = null, keepIt = true } = {}) {
    pageDesktop = picture;
    showDesktop(picture);
    let kept = '';
    if (store) {
      if (picture.sample || !keepIt) await store.remove('/desktop');
      else kept = await keepFile('/desktop', 'desktop', file?.name ?? 'desktop', picture.scaled || !file ? await pictureBlob(picture) : file);
    }
    await restartRun();
    return kept;
  }
  async function pictureAsDesktop(file) {
    const picture = await readPicture(file, screenPixels()).catch((e) => {
      if (e instanceof PictureError) { fail(e.message); return null; }
      throw e;
    });
    if (!picture) return;
    const kept = await useDesktop(picture, { file });
    say(`${printable(file.name, 80)} is the desktop${picture.scaled ? `, scaled to ${picture.width} x ${picture.height} for this screen` : ''}. ${kept}`.trim());
  }
  $('start').addEventListener('click', guard(runFullScreen));
  $('sample').addEventListener('click', guard(async () => { await useDesktop(sampleDesktop()); say(''); }));
  $('picture').addEventListener('change', guard(async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) await pictureAsDesktop(file);
  }));
  $('capture').addEventListener('click', guard(async (event) => {
    if (!navigator.mediaDevices?.getDisplayMedia) { fail('This browser cannot share its screen with a page: take a screenshot and drop it here.'); return; }
    let shot;
    try {
      const stream = await navigator.mediaDevices.getDisplayMedia({ video: true, audio: false });
      const video = document.createElement('video');
      video.muted = true;
      video.srcObject = stream;
      await video.play();
      await new Promise((resolve) => requestAnimationFrame(resolve));
      shot = fromDrawable(video, video.videoWidth, video.videoHeight);
      for (const track of stream.getTracks()) track.stop();
    } catch (e) {
      fail(`The screen was not shared: ${printable(e.message, 120)}`);
      return;
    }
    await useDesktop(shot, { keepIt: false });
    await runFullScreen(event);
  }));
  // Files dropped anywhere on the page go where they fit; none opens in the tab instead.
  async function dropped(files, target) {
    if (!files.length) return;
    const nibbler = files.find((f) => /\.nibbler$/i.test(f.name));
    const settings = files.find((f) => /\.cfg$/i.test(f.name));
    if (nibbler) await addOwnKind(nibbler, files.filter((f) => f !== nibbler));
    else if (settings) await importSettings(settings);
    else if (target === 'drawing') await makeOwnKind(files);
    else await pictureAsDesktop(files[0]);
  }
  addEventListener('dragover', (e) => e.preventDefault());
  addEventListener('drop', (e) => e.preventDefault());
  for (const [zone, target, also] of [[$('drop'), 'desktop', box], [$('drawing-drop'), 'drawing', null]]) {
    for (const element of [zone, also].filter(Boolean)) {
      element.addEventListener('dragover', (e) => { e.preventDefault(); zone.classList.add('over'); });
      element.addEventListener('dragleave', () => zone.classList.remove('over'));
      element.addEventListener('drop', guard(async (e) => {
        e.preventDefault();
        e.stopPropagation();
        zone.classList.remove('over');
        await dropped([...e.dataTransfer.files], target);
      }));
    }
  }

  $('share').addEventListener('click', guard(async () => {
    const address = new URL(addressFor(exists(runFile()) ? core.FS.readFile(runFile()) : null), location.href);
    for (const key of ['still', 'stats']) address.searchParams.delete(key);
    try {
      await navigator.clipboard.writeText(address.href);
      say('A link to these settings is copied: whoever opens it sees them run (your own pictures and kinds stay here).');
    } catch {
      say(`The link to these settings: ${address.href}`);
    }
  }));
  $('forget').addEventListener('click', guard(async () => {
    if (store) await store.clear();
    localStorage.removeItem(storageKey);
    for (const folder of ['/own', '/images']) {
      if (!exists(folder)) continue;
      for (const name of core.FS.readdir(folder)) if (name !== '.' && name !== '..') core.FS.unlink(`${folder}/${name}`);
    }
    core._nib_clear_pictures();
    for (const name of gallery) if (exists(`/kinds/${name}.nibbler`)) core.FS.unlink(`/kinds/${name}.nibbler`);
    pending = false;
    loadKept();
    openForm();
    showAddress();
    $('made').replaceChildren();
    await useDesktop(sampleDesktop());
    await showKept();
    say('Forgotten: this browser keeps none of your pictures, kinds or settings for this page now.');
  }));

  // ---- Coming back: the kept files, the kept settings, a link's settings, the desktop. ----
  const records = store ? await store.all() : [];
  const restoreProblems = [];
  for (const record of records.filter((r) => r.role !== 'desktop')) {
    try {
      writeFile(record.path, new Uint8Array(await record.blob.arrayBuffer()));
      if (record.role === 'image' || record.role === 'strip') addPicture(record.path, await readPicture(record.blob));
    } catch {
      restoreProblems.push(printable(record.name, 60));
    }
  }
  const keptProblem = loadKept();
  openForm(settingsFile);
  // What the kept settings do not name is no longer needed.
  if (store) {
    const kept = runValues();
    const needed = new Set([kept.image, ...runKinds(), ...runKinds().map((p) => `/own/${safeName(baseName(p), '')}`)]);
    for (const path of [...needed].filter((p) => p.startsWith('/own/') && exists(p))) {
      needed.add(`/own/${nibblerStrip(core.FS.readFile(path))}`);
    }
    for (const record of records) if (record.role !== 'desktop' && !needed.has(record.path)) await store.remove(record.path);
  }
  const desktopRecord = records.find((r) => r.role === 'desktop');
  if (desktopRecord) {
    try {
      pageDesktop = { ...await readPicture(desktopRecord.blob, screenPixels()), name: desktopRecord.name };
      showDesktop(pageDesktop);
    } catch {
      restoreProblems.push(printable(desktopRecord.name, 60));
    }
  }
  let linkSaid = '';
  if (linkKeys.some((key) => params.has(key))) {
    const kept = exists(settingsFile) ? core.FS.readFile(settingsFile) : defaultBytes;
    if (shareParams(kept).toString() !== new URLSearchParams(linkKeys.filter((k) => params.has(k)).map((k) => [k, params.get(k)])).toString()) {
      const skipped = await settingsFromLink();
      pending = true;
      openForm();
      linkSaid = `These settings came with the link: press ${captions.ok} to keep them, ${captions.cancel} for your own.` +
        (skipped.length ? ` Kinds not in this page's gallery are left out: ${skipped.join(', ')}.` : '');
    }
  }
  showAddress();
  await showKept();
  await restartRun();
  sayIn = 'settings-status';
  say([keptProblem, restoreProblems.length ? `These kept files could not be read again: ${restoreProblems.join(', ')}.` : '', linkSaid]
    .filter(Boolean).join(' '));
  for (const e of document.querySelectorAll('button:disabled, input:disabled, fieldset:disabled')) if (e.id !== 'remove') e.disabled = false;
  showForm();
  setPaused(paused);
  $('loading').hidden = true;

  // For tests and the curious: the run by hand, seeded, without a timer.
  globalThis.nibblers = {
    startRun, tick, present, endRun, form: () => form,
    showDesktop: (picture) => { pageDesktop = picture; showDesktop(picture); },
    desktopSize: () => desktop && [desktop.width, desktop.height],
    settingsBytes: () => core.FS.readFile(runFile()),
    running: () => timer !== 0,
    fullScreen: () => fullRun,
    notes: () => $('notes').textContent,
  };
  document.body.dataset.ready = '1';
}
