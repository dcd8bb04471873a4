// The page around the game: the canvas, the loading notice, full screen on a
// phone's first tap (where the browser has it: from an iPhone's home screen
// the page opens standalone and fills the screen anyway), sound from the
// first gesture, the back button, silence while hidden, the service worker
// that keeps the game for offline play.
var Module = {
  canvas: document.getElementById('canvas'),
  print: function (t) { console.log(t); },
  printErr: function (t) { console.warn(t); },
  setStatus: function (t) {
    var el = document.getElementById('loading');
    if (el && t) el.textContent = t.replace(/\(.*\)/, '').trim() || 'Loading\u2026';
  },
  // "Loading" stays until the game's first screen is on the canvas: the
  // program runs well before it has drawn anything but black. The game calls
  // this in the frame that first draws it.
  bingleShown: function () {
    document.getElementById('loading').hidden = true;
  },
};

// The program compiles while its bytes arrive, beside the assets' download:
// left to the program's JavaScript, compiling began only once that had been
// read, long after the bytes were in.
if (typeof WebAssembly === 'object' && WebAssembly.compileStreaming && typeof fetch === 'function') {
  (function () {
    var file = 'bingle-bop.wasm';
    var whole = function () {
      return fetch(file, { credentials: 'same-origin' })
        .then(function (r) { return r.arrayBuffer(); })
        .then(function (bytes) { return WebAssembly.compile(bytes); });
    };
    // A server that sends it under another type refuses the streaming way.
    var compiled = WebAssembly.compileStreaming(fetch(file, { credentials: 'same-origin' })).catch(whole);
    Module.instantiateWasm = function (imports, done) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { done(instance, module); });
      }).catch(function (e) {
        Module.printErr('wasm: ' + e);
        Module.setStatus('The game could not start');
      });
      return {};
    };
  })();
}

// The lock of the tab that keeps the saves (shell.js) is asked for at once:
// asked for once the program ran, its answer came a few hundred ms into the
// start, behind the program's own first tasks.
if (navigator.locks && sessionStorage.getItem('bingle-bop-documents') !== 'take') {
  Module.bingleLock = {};
  Module.bingleLock.answer = new Promise(function (answer) {
    Module.bingleLock.asked = navigator.locks.request('bingle-bop-documents', { ifAvailable: true }, function (lock) {
      return new Promise(function (keep) { answer({ lock: lock, keep: keep }); });
    });
  });
}

// The saves' database opens as the page loads: the first open of all makes
// it, a few hundred ms on a slowed phone that the start used to wait for once
// the program ran. Opening reads and writes nothing: shell.js hands the
// connection to IDBFS only once this tab holds the lock, with the name and
// version IDBFS would have opened itself; the store is the one it makes.
try {
  if (window.indexedDB) {
    Module.bingleStore = { name: '/libsdl/BingleBop/BingleBop', version: 21 };
    Module.bingleStore.db = new Promise(function (opened) {
      var req = indexedDB.open(Module.bingleStore.name, Module.bingleStore.version);
      req.onupgradeneeded = function () {
        var db = req.result, t = req.transaction;
        var files = db.objectStoreNames.contains('FILE_DATA') ? t.objectStore('FILE_DATA') : db.createObjectStore('FILE_DATA');
        if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
      };
      req.onsuccess = function () { opened(req.result); };
      req.onerror = function (e) { e.preventDefault(); opened(null); };
      req.onblocked = function () { opened(null); };
    });
  }
} catch (e) {
  // IDBFS opens it then, as before.
}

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

  // Android's back button (and a browser's) is a step back in the history.
  // One entry of the game's own stands in front of the page: a step back from
  // it is the game's Esc, and the entry is put back; on the menu, where Esc
  // does nothing, the step goes on and the player leaves the game. Entries
  // made before the player has touched the page are passed over by browsers,
  // so the first one waits for the first gesture.
  var guarded = false;
  var guard = function () {
    if (guarded) return;
    guarded = true;
    history.pushState({ bingleBack: true }, '');
  };
  ['pointerup', 'touchend', 'keydown'].forEach(function (g) {
    window.addEventListener(g, function once() {
      window.removeEventListener(g, once, true);
      guard();
    }, true);
  });
  window.addEventListener('popstate', function () {
    if (!guarded) return;
    guarded = false;
    var s = Module.bingleState ? Module.bingleState() : {};
    if (s.scene === 'menu' && !s.popup && !s.alert) {
      history.back();
      return;
    }
    ['keydown', 'keyup'].forEach(function (type) {
      window.dispatchEvent(new KeyboardEvent(type, { key: 'Escape', code: 'Escape', keyCode: 27, bubbles: true }));
    });
    guard();
  });

  // Hidden means silent: a phone's browser keeps a page's sound playing in
  // the background, and a level's pause does not stop the music. All sound
  // stops while the page is hidden or frozen and comes back when it is shown
  // (unless the game has moved to another tab meanwhile).
  var hushed = false;
  var hush = function (quiet) {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx) return;
    if (quiet && ctx.state === 'running') {
      hushed = true;
      ctx.suspend().catch(function () {});
    } else if (!quiet && hushed) {
      hushed = false;
      if (!(Module.bingleStorage && Module.bingleStorage.closed)) ctx.resume().catch(function () {});
    }
  };
  document.addEventListener('visibilitychange', function () { hush(document.visibilityState === 'hidden'); });
  document.addEventListener('freeze', function () { hush(true); });
  document.addEventListener('resume', function () { hush(document.visibilityState === 'hidden'); });
  window.addEventListener('pagehide', function () { hush(true); });
  window.addEventListener('pageshow', function () { hush(document.visibilityState === 'hidden'); });

  if ('serviceWorker' in navigator && location.protocol !== 'file:' && !/[?&]nosw\b/.test(location.search))
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('service worker: ' + e); });
    });
})();
