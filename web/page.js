// The page around the game: the canvas, the loading notice, full screen on a
// phone's first tap, the service worker that keeps the game for offline play.
var Module = {
  canvas: document.getElementById('canvas'),
  print: function (t) { console.log(t); },
  printErr: function (t) { console.warn(t); },
  setStatus: function (t) {
    var el = document.getElementById('loading');
    if (el && t) el.textContent = t.replace(/\(.*\)/, '').trim() || 'Loading\u2026';
  },
  onRuntimeInitialized: function () {
    document.getElementById('loading').hidden = true;
  },
};

(function () {
  var phone = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  // A browser allows full screen only in answer to a tap.
  var first = function () {
    window.removeEventListener('touchend', first, true);
    var el = document.documentElement;
    var ask = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!phone || !ask || document.fullscreenElement) return;
    var p = ask.call(el, { navigationUI: 'hide' });
    if (p && p.then)
      p.then(function () {
        if (screen.orientation && screen.orientation.lock)
          screen.orientation.lock('landscape').catch(function () {});
      }).catch(function () {});
  };
  window.addEventListener('touchend', first, true);

  if ('serviceWorker' in navigator && location.protocol !== 'file:' && !/[?&]nosw\b/.test(location.search))
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('service worker: ' + e); });
    });
})();
