// What the browser tests share: game-server on a free port, waiting with a
// deadline, the stored win of level 1, and reading a screenshot.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { PNG } = require('pngjs');

function args(usage, needed) {
  const a = {};
  const v = process.argv.slice(2);
  for (let i = 0; i < v.length; i += 2) {
    if (!v[i].startsWith('--') || v[i + 1] === undefined) throw new Error('usage: ' + usage);
    a[v[i].slice(2)] = v[i + 1];
  }
  for (const k of needed)
    if (!a[k]) throw new Error('missing --' + k + '; usage: ' + usage);
  return a;
}

// Starts game-server on a free port; resolves with its address and process.
function startServer(a, dir) {
  return new Promise((resolve, reject) => {
    const p = spawn(a.server, ['0', '--state', path.join(dir, 'game-server.db'), '--assets', a.assets,
      '--web', a.site], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    const timer = setTimeout(() => reject(new Error('game-server printed no address')), 10000);
    p.on('error', reject);
    p.on('exit', (code) => reject(new Error('game-server ended: ' + code)));
    p.stdout.on('data', (d) => {
      out += d;
      const line = out.split('\n')[0];
      if (out.includes('\n')) {
        clearTimeout(timer);
        resolve({
          address: line.trim(), process: p,
          stop: () => new Promise((r) => {
            p.removeAllListeners('exit');
            if (p.exitCode !== null || p.signalCode !== null) return r();
            p.once('exit', () => r());
            p.kill();
          }),
        });
      }
    });
  });
}

async function until(what, fn, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await fn();
    if (last) return last;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// A proxy in front of game-server that counts what it serves: per path, the
// bytes of the bodies sent (as sent: compressed where they were) and the
// answers by status. `upstream` may change between requests (a new build on
// another server behind the same address).
function countingProxy(upstream) {
  const served = {};
  const proxy = { upstream, served };
  const server = http.createServer((req, res) => {
    const where = new URL(req.url, 'http://x').pathname;
    const up = http.request(proxy.upstream + req.url, { method: req.method, headers: req.headers }, (answer) => {
      const s = served[where] || (served[where] = { bytes: 0, status: {} });
      s.status[answer.statusCode] = (s.status[answer.statusCode] || 0) + 1;
      res.writeHead(answer.statusCode, answer.headers);
      answer.on('data', (d) => { s.bytes += d.length; });
      answer.pipe(res);
    });
    up.on('error', () => res.destroy());
    req.pipe(up);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(Object.assign(proxy, {
      address: 'http://127.0.0.1:' + server.address().port,
      reset: () => { for (const k of Object.keys(served)) delete served[k]; },
      close: () => new Promise((r) => { server.closeAllConnections(); server.close(() => r()); }),
    })));
  });
}

function image(s, file) {
  return (s.images || []).find((i) => i.file === file);
}

// The drag level 1's stored win makes, from the performer's grab point.
function levelOneFling() {
  const file = path.join(__dirname, '..', 'fixtures', 'levelSolutions.json');
  const level = JSON.parse(fs.readFileSync(file, 'utf8'))['1'];
  // One win per level, or one per performer: a new player's is the clown.
  const win = level.flings ? level : level.clown;
  return win.flings[0];
}

// The share of a screenshot's pixels that are lit (not the page's dark
// background, not black): the menu fills most of it, "Loading" or a black
// canvas almost none.
function litShare(png) {
  const img = PNG.sync.read(png);
  let lit = 0;
  const n = img.width * img.height;
  for (let i = 0; i < n; i++) {
    const [r, g, b] = [img.data[4 * i], img.data[4 * i + 1], img.data[4 * i + 2]];
    if (0.299 * r + 0.587 * g + 0.114 * b > 48) lit++;
  }
  return lit / n;
}

module.exports = { args, startServer, countingProxy, until, image, levelOneFling, litShare };
