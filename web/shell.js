// Joined to the program's own JavaScript (--post-js): the documents folder kept
// in the browser's storage, and what the page and its test may ask the game.

// The audio context takes a tenth of a second to make on a phone: made here,
// while the program still compiles, SDL's audio finds it and takes it.
(function () {
  var sdl = Module['SDL2'] = Module['SDL2'] || {};
  var Context = typeof AudioContext !== 'undefined' ? AudioContext
    : typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null;
  if (Context && !sdl.audioContext) {
    try {
      sdl.audioContext = new Context();
    } catch (e) {
      // SDL tries again, and goes without sound if it cannot.
    }
  }
})();

// The packed assets become files in memory the short way: each of the five
// hundred looked up by its whole path, opened, written and closed took about
// a tenth of a second of the start on a phone. The folders are looked up once
// and each file's node takes its slice of the package as it is.
(function () {
  var general = Module['FS_createDataFile'];
  var folders = {};
  Module['FS_createDataFile'] = function (parent, name, data, canRead, canWrite, canOwn) {
    var path = typeof parent === 'string' ? (name ? parent + '/' + name : parent) : '';
    var cut = path.lastIndexOf('/');
    if (!canOwn || !(data instanceof Uint8Array) || cut < 1) return general.apply(this, arguments);
    var dirPath = path.substring(0, cut), base = path.substring(cut + 1);
    var dir = folders[dirPath] || (folders[dirPath] = FS.lookupPath(dirPath).node);
    if (dir.node_ops !== MEMFS.ops_table.dir.node || dir.contents[base]) return general.apply(this, arguments);
    var node = MEMFS.createNode(dir, base, FS.getMode(canRead, canWrite) | 32768 /* a regular file */, 0);
    node.contents = data;
    node.usedBytes = data.length;
    return node;
  };
})();

// The documents folder lives in IndexedDB, and only one tab or window of
// the game keeps it: the one holding the lock below. Another one opened
// beside it says so and waits until the player moves the game there; the
// first then lets go and writes nothing more, so its copy, stale from then
// on, can never replace what the second saves.
//
// A change is safe the moment it is made: at the end of the task that made
// it, before anything else can run (a board opening, the tab closing), the
// changed files are copied into localStorage, which the browser keeps
// synchronously. The slower write-back to IndexedDB follows, one at a time,
// and the copy is dropped once it has landed; a start finding a copy puts it
// back first.
var LOCK = 'bingle-bop-documents';
Module['bingleDocuments'] = function (dir) {
  var storage = {
    dir: dir.replace(/\/$/, ''), dirty: false, busy: false, saves: 0, error: null,
    closed: false, persisted: null, journalKey: 'bingle-bop-journal:' + dir.replace(/\/$/, ''),
  };
  Module['bingleStorage'] = storage;
  var inDocs = function (path) {
    return typeof path === 'string' && (path === storage.dir || path.indexOf(storage.dir + '/') === 0);
  };
  // SQLite's own journal lives only inside a transaction, which a task never leaves open.
  var kept = function (path) { return inDocs(path) && path !== storage.dir && !/-(journal|wal|shm)$/.test(path); };

  var journalGen = 0, pending = {}, queued = false;
  var readJournal = function () {
    try { return JSON.parse(localStorage.getItem(storage.journalKey)) || null; } catch (e) { return null; }
  };
  var toBase64 = function (bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  };
  var fromBase64 = function (text) {
    var s = atob(text), bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  };
  var journal = function () {
    queued = false;
    if (storage.closed) return;
    var j = readJournal() || { files: {} };
    for (var path in pending) {
      var rel = path.substring(storage.dir.length + 1);
      try {
        j.files[rel] = FS.isFile(FS.stat(path).mode) ? toBase64(FS.readFile(path)) : undefined;
      } catch (e) {
        j.files[rel] = null; // gone
      }
    }
    pending = {};
    j.gen = ++journalGen;
    try {
      localStorage.setItem(storage.journalKey, JSON.stringify(j));
    } catch (e) {
      storage.error = 'journal: ' + e; // full or refused: IndexedDB alone keeps it
    }
  };
  var save = function () {
    if (storage.busy || !storage.dirty || storage.closed) return;
    storage.dirty = false;
    storage.busy = true;
    var gen = journalGen;
    FS.syncfs(false, function (err) {
      storage.busy = false;
      if (err) {
        storage.error = String(err);
      } else {
        storage.saves++;
        var j = readJournal();
        if (j && j.gen === gen && !storage.closed) localStorage.removeItem(storage.journalKey);
      }
      save();
    });
  };
  var changed = function (path) {
    if (!kept(path) || storage.closed) return;
    pending[path] = true;
    if (!queued) { queued = true; queueMicrotask(journal); }
    if (!storage.dirty && !storage.busy) setTimeout(save, 0);
    storage.dirty = true;
  };
  var watch = function (name, pathsOf) {
    var inner = FS[name];
    FS[name] = function () {
      var r = inner.apply(this, arguments);
      pathsOf.apply(null, arguments).forEach(changed);
      return r;
    };
  };
  // Unsettled until the first write-back after a change has finished.
  storage.settled = function () { return !storage.dirty && !storage.busy; };

  var start = function () {
    // The connection the page opened, when it is the one IDBFS would open.
    var early = Module['bingleStore'];
    if (early && early.db) {
      early.db.then(function (db) {
        if (db && early.name === storage.dir && db.version === IDBFS.DB_VERSION && !IDBFS.dbs[storage.dir] &&
            db.objectStoreNames.contains(IDBFS.DB_STORE_NAME))
          IDBFS.dbs[storage.dir] = db;
        else if (db)
          db.close();
        early.db = null;
        start();
      });
      return;
    }
    FS.mkdirTree(storage.dir);
    FS.mount(IDBFS, {}, storage.dir);
    FS.syncfs(true, function (err) {
      if (err) storage.error = String(err);
      // What the last holder changed and IndexedDB may not have got.
      var j = readJournal();
      if (j) {
        journalGen = j.gen || 0;
        for (var rel in j.files) {
          var path = storage.dir + '/' + rel;
          try {
            if (j.files[rel] === null) { if (FS.analyzePath(path).exists) FS.unlink(path); }
            else {
              FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
              FS.writeFile(path, fromBase64(j.files[rel]));
            }
          } catch (e) {
            storage.error = 'journal ' + rel + ': ' + e;
          }
        }
        storage.dirty = true;
        setTimeout(save, 0);
      }
      watch('write', function (stream) { return [stream && stream.path]; });
      watch('rename', function (from, to) { return [from, to]; });
      watch('unlink', function (path) { return [path]; });
      watch('truncate', function (path) { return [typeof path === 'string' ? path : '']; });
      watch('ftruncate', function (fd) { var st = FS.getStream(fd); return [st && st.path]; });
      Module['_bingleStart']();
    });
    // So that the browser does not clear the player's progress to make room.
    if (navigator.storage && navigator.storage.persist)
      navigator.storage.persist().then(function (yes) { storage.persisted = yes; }, function () {});
    else storage.persisted = 'unavailable';
  };

  var elsewhere = document.getElementById('elsewhere');
  var channel = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel(LOCK) : null;
  var letGo = null;
  // This tab has the lock: it keeps the documents until another one asks.
  var holding = function () {
    return new Promise(function (resolve) { letGo = resolve; });
  };
  // Another tab took the game: nothing more is written from here.
  var lost = function () {
    if (storage.closed) return;
    storage.closed = true;
    if (Module.pauseMainLoop) Module.pauseMainLoop();
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.suspend) ctx.suspend().catch(function () {});
    show(true);
  };
  var show = function (after) {
    elsewhere.querySelector('.what').textContent = after
      ? 'Bingle Bop is now open in another tab or window.'
      : 'Bingle Bop is open in another tab or window.';
    elsewhere.hidden = false;
    document.getElementById('loading').hidden = true;
    storage.elsewhere = true;
  };
  var got = function () {
    if (!storage.elsewhere) return holding();
    elsewhere.hidden = true;
    storage.elsewhere = false;
    // Up again until the game's first frame here.
    document.getElementById('loading').hidden = false;
    start();
    return holding();
  };
  var take = function () {
    elsewhere.querySelector('button').disabled = true;
    if (channel) channel.postMessage('take');
    navigator.locks.request(LOCK, got).catch(lost);
    // One that cannot answer (frozen in the background) loses it all the same.
    setTimeout(function () {
      if (storage.elsewhere) navigator.locks.request(LOCK, { steal: true }, got).catch(lost);
    }, 3000);
  };
  if (!navigator.locks) {
    start(); // an older browser: one tab, as before
    return;
  }
  storage.elsewhere = true; // until this tab holds the lock
  if (channel)
    channel.onmessage = function (e) {
      if (e.data !== 'take' || !letGo || storage.closed) return;
      journal();
      lost();
      // A write-back under way lands before the other tab reads the store.
      var until = Date.now() + 2000;
      (function wait() {
        if (storage.busy && Date.now() < until) setTimeout(wait, 20);
        else letGo();
      })();
    };
  elsewhere.querySelector('button').onclick = function () {
    // A tab that let go starts afresh from what the other one kept.
    if (storage.closed) {
      sessionStorage.setItem(LOCK, 'take');
      location.reload();
    } else {
      take();
    }
  };
  if (sessionStorage.getItem(LOCK) === 'take') {
    sessionStorage.removeItem(LOCK);
    take();
    return;
  }
  var early = Module['bingleLock'];
  if (early) {
    early.asked.catch(lost);
    early.answer.then(function (a) {
      if (!a.lock) { a.keep(); show(false); return; }
      got().then(a.keep);
    });
    return;
  }
  navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
    if (!lock) { show(false); return null; }
    return got();
  }).catch(lost);
};

// The scene, the visible buttons and pictures, the level's performer.
Module['bingleState'] = function () {
  if (!runtimeInitialized) return { scene: '' };
  return JSON.parse(UTF8ToString(Module['_bingleState']()));
};
