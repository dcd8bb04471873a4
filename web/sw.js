// Keeps the game's files so that after the first visit it starts with no
// network at all. Each build has its own cache: a new build's worker fills a
// new one, takes over, and removes the old one, so the next start plays the
// new version. The game's online calls (probe, date, analytics, posts) always
// go to the network and fail there as they would without the worker.
//
// Every file is listed with the hash of its content. A file the last build's
// cache already holds under the same hash is copied from it; any other is
// asked for with revalidation, so that what the page has just downloaded
// comes from the browser's HTTP cache as a "not modified" instead of twice.
var VERSION = '@BUILD_VERSION@';
var CACHE = 'bingle-bop-' + VERSION;
var FILES = @FILE_HASHES@;

var keyOf = function (name) { return name + '?v=' + FILES[name]; };

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(Object.keys(FILES).map(function (name) {
      var key = keyOf(name);
      return caches.match(key).then(function (kept) {
        if (kept) return cache.put(key, kept);
        return fetch(new Request(name, { cache: 'no-cache' })).then(function (r) {
          if (!r.ok) throw new Error(name + ': ' + r.status);
          return cache.put(key, r);
        });
      });
    }));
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
  var name = url.pathname.substring(scope.pathname.length) || './';
  if (!FILES[name]) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(keyOf(name)).then(function (hit) {
      return hit || fetch(req);
    });
  }));
});
