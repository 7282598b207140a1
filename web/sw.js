// Keeps the page working offline once visited: every file of the site is kept in the browser's
// cache; the network is asked first, so a visitor online always gets the current page.
const cacheName = 'nibblers-site';
const gallery = ['ant', 'ladybird', 'caterpillar', 'tortoise'];
const site = ['./', 'index.html', 'page.js', 'sample.js', 'store.js', 'style.css', 'nibblers.js', 'nibblers.wasm',
  'manifest.webmanifest', 'preview.jpg', ...[32, 64, 128, 256].map((size) => `icons/icon-${size}.png`),
  ...gallery.flatMap((kind) => [`kinds/${kind}.nibbler`, `kinds/${kind}.bmp`])];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(site)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request.mode === 'navigate' ? './' : request, response.clone());
      return response;
    } catch (e) {
      // The page's address carries its settings: any address of the page is the page.
      const kept = await cache.match(request.mode === 'navigate' ? './' : request, { ignoreSearch: request.mode === 'navigate' });
      if (kept) return kept;
      throw e;
    }
  })());
});
