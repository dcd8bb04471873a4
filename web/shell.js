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

// The documents folder lives in IndexedDB. It is read back before the game
// starts; after that, every change to it (a document renamed into place, a
// database commit) is written back at the end of the task that made it, one
// write-back at a time.
Module['bingleDocuments'] = function (dir) {
  var storage = { dir: dir.replace(/\/$/, ''), dirty: false, busy: false, saves: 0, error: null };
  Module['bingleStorage'] = storage;
  var inDocs = function (path) {
    return typeof path === 'string' && (path === storage.dir || path.indexOf(storage.dir + '/') === 0);
  };
  var save = function () {
    if (storage.busy || !storage.dirty) return;
    storage.dirty = false;
    storage.busy = true;
    FS.syncfs(false, function (err) {
      storage.busy = false;
      if (err) storage.error = String(err);
      else storage.saves++;
      save();
    });
  };
  var changed = function (path) {
    if (!inDocs(path)) return;
    if (!storage.dirty && !storage.busy) setTimeout(save, 0);
    storage.dirty = true;
  };
  var watch = function (name, pathOf) {
    var inner = FS[name];
    FS[name] = function () {
      var r = inner.apply(this, arguments);
      changed(pathOf.apply(null, arguments));
      return r;
    };
  };
  // Unsettled until the first write-back after a change has finished.
  storage.settled = function () { return !storage.dirty && !storage.busy; };

  FS.mkdirTree(storage.dir);
  FS.mount(IDBFS, {}, storage.dir);
  FS.syncfs(true, function (err) {
    if (err) storage.error = String(err);
    watch('write', function (stream) { return stream && stream.path; });
    watch('rename', function (from, to) { return inDocs(from) ? from : to; });
    watch('unlink', function (path) { return path; });
    watch('truncate', function (path) { return typeof path === 'string' ? path : ''; });
    watch('ftruncate', function (fd) { var s = FS.getStream(fd); return s && s.path; });
    Module['_bingleStart']();
  });
};

// The scene, the visible buttons and pictures, the level's performer.
Module['bingleState'] = function () {
  if (!runtimeInitialized) return { scene: '' };
  return JSON.parse(UTF8ToString(Module['_bingleState']()));
};
