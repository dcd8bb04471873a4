// The page around the game: the canvas, the loading notice, full screen on a
// phone's first tap, sound from the first gesture, the service worker that
// keeps the game for offline play.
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

  // Sound may start only in answer to a tap, a click or a key, and a touch
  // counts once it ends: SDL resumes its audio when a touch starts, which a
  // phone's browser refuses, and it does not try again.
  var gestures = ['touchend', 'mouseup', 'keydown'];
  var wake = function () {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    // Audio opened after a gesture starts at once.
    if (!ctx || ctx.state === 'running') {
      if (ctx) gestures.forEach(function (g) { window.removeEventListener(g, wake, true); });
      return;
    }
    if (ctx.state === 'suspended') ctx.resume().then(wake, function () {});
  };
  gestures.forEach(function (g) { window.addEventListener(g, wake, true); });

  if ('serviceWorker' in navigator && location.protocol !== 'file:' && !/[?&]nosw\b/.test(location.search))
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('service worker: ' + e); });
    });
})();
