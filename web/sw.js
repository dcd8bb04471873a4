// Keeps the game's files so that after the first visit it starts with no
// network at all. Each build has its own cache: a new build's worker fills a
// new one, takes over, and removes the old one, so the next start plays the
// new version. The game's online calls (probe, date, analytics, posts) always
// go to the network and fail there as they would without the worker.
var VERSION = '@BUILD_VERSION@';
var CACHE = 'bingle-bop-' + VERSION;
var FILES = ['./', 'index.html', 'page.js', 'manifest.webmanifest', 'bingle-bop.svg',
             'bingle-bop.js', 'bingle-bop.wasm', 'bingle-bop.data'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('bingle-bop-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var req = event.request;
  if (req.method !== 'GET') return;
  var url = new URL(req.url);
  if (url.origin !== self.location.origin) return;
  var scope = new URL(self.registration.scope);
  var name = url.pathname.substring(scope.pathname.length);
  if (FILES.indexOf(name === '' ? './' : name) < 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(req, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(req);
    });
  }));
});
