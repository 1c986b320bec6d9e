// The page as an installable web app: its manifest and the program's own
// icons, an install the browser finds nothing against, the service worker's
// cache that opens and starts the page with no network after one visit, a
// new build that replaces the cached one, and the page from disk, which runs
// without a worker.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';
import {serve} from '../../hosts/web/serve.mjs';
import {decodePng} from './png.mjs';
import {GO, PALETTE, SITE, fileUrl, launch, launchProfile, openVelmor, openVelmorIn, serveSite} from './velmor.mjs';

// A copy of the built site, to change as a new build would.
function siteCopy() {
  const dir = mkdtempSync(join(tmpdir(), 'velmor-site-'));
  cpSync(SITE, dir, {recursive: true});
  return dir;
}

// The page's worker active, its cache filled; answers the page's caches by name.
function workerReady(v) {
  return v.page.evaluate(async () => {
    const none = new Promise((_, fail) => setTimeout(() => fail(new Error('no service worker became active')), 10000));
    await Promise.race([navigator.serviceWorker.ready, none]);
    return caches.keys();
  });
}

// Whether a page is the second build's (the test's marker in its head).
const isSecondBuild = (v) => v.page.evaluate(() => !!document.querySelector('meta[name=velmor-test-build]'));

// Serves a folder, and stops for good: no connection kept open either.
async function stoppableSite(dir) {
  const site = await serve(dir);
  site.stop = () => {
    site.server.close();
    site.server.closeAllConnections();
  };
  return site;
}

test('installable: the manifest parses, names the program and its icons, and the browser finds nothing against it', async () => {
  const site = await serveSite();
  const profile = await launchProfile();
  try {
    const v = await openVelmorIn(profile, site.url);
    await v.waitTitle();
    await workerReady(v);
    const cdp = await profile.newCDPSession(v.page);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const {url, errors, manifest} = await cdp.send('Page.getAppManifest');
    assert.equal(url, site.url + 'velmor.webmanifest');
    assert.deepEqual(errors, []);
    assert.equal(manifest.name, 'Velmor');
    assert.equal(manifest.display, 'kStandalone');
    assert.equal(manifest.startUrl, site.url);
    assert.deepEqual(manifest.icons.map((i) => [i.url, i.sizes, i.type]),
      [[site.url + 'velmor-192.png', '192x192', 'image/png'], [site.url + 'velmor-512.png', '512x512', 'image/png'],
        [site.url + 'velmor-maskable.png', '512x512', 'image/png']]);
    const listed = await (await fetch(site.url + 'velmor.webmanifest')).json();
    assert.deepEqual(listed.icons.map((i) => i.purpose), ['any', 'any', 'maskable']);
    assert.deepEqual(v.errors, []);
  } finally {
    await profile.close();
    site.server.close();
  }
});

// The icons are the program's: its plate (black, a light grey rim), the
// three bright colours of the figure, nothing shown in the margin; 512 is
// the 256-pixel drawing with each pixel doubled. Served as PNG.
test("the icons are the program's own figure, at the sizes named", async () => {
  const site = await serveSite();
  try {
    const allowed = new Set([0, 7, 9, 10, 11].map((c) => PALETTE[c]));
    for (const [size, block] of [[32, 1], [192, 1], [512, 2]]) {
      const response = await fetch(`${site.url}velmor-${size}.png`);
      assert.equal(response.headers.get('content-type'), 'image/png', `${size}: content type`);
      const png = decodePng(Buffer.from(await response.arrayBuffer()), `velmor-${size}.png`);
      assert.deepEqual([png.width, png.height, png.channels], [size, size, 4], `${size}: RGBA, ${size} x ${size}`);
      const at = (x, y) => png.rows[y].subarray(4 * x, 4 * x + 4);
      const seen = new Set();
      for (let y = 0; y < size; y++) {
        for (let x = 0; x < size; x++) {
          const [r, g, b, a] = at(x, y);
          const first = at(x - x % block, y - y % block);
          assert.ok([r, g, b, a].every((v, i) => v === first[i]), `${size}: pixel ${x},${y} differs in its block`);
          if (a === 0) continue;
          assert.equal(a, 255, `${size}: pixel ${x},${y} half transparent`);
          const rgb = (r << 16) | (g << 8) | b;
          assert.ok(allowed.has(rgb), `${size}: pixel ${x},${y} is ${rgb.toString(16)}`);
          seen.add(rgb);
        }
      }
      assert.deepEqual([...seen].sort(), [...allowed].sort(), `${size}: the plate, its rim and the three colours`);
      assert.equal(at(0, 0)[3], 0, `${size}: the margin shows`);
    }
    // The maskable one: opaque to its edges, black around, the figure and
    // its plate all inside the circle of 80% of its width that every mask keeps.
    const response = await fetch(`${site.url}velmor-maskable.png`);
    const png = decodePng(Buffer.from(await response.arrayBuffer()), 'velmor-maskable.png');
    assert.deepEqual([png.width, png.height, png.channels], [512, 512, 4]);
    const colours = new Set();
    for (let y = 0; y < 512; y++) {
      for (let x = 0; x < 512; x++) {
        const [r, g, b, a] = png.rows[y].subarray(4 * x, 4 * x + 4);
        assert.equal(a, 255, `maskable: pixel ${x},${y} not opaque`);
        const rgb = (r << 16) | (g << 8) | b;
        colours.add(rgb);
        if (rgb !== 0) assert.ok(Math.hypot(x + 0.5 - 256, y + 0.5 - 256) <= 0.4 * 512, `maskable: ${x},${y} outside`);
      }
    }
    assert.deepEqual([...colours].sort(), [...allowed].sort(), 'maskable: the plate, its rim and the three colours');
  } finally {
    site.server.close();
  }
});

test('offline: after one visit the page loads from the worker and starts, with no network and no server', async () => {
  const site = await stoppableSite(SITE);
  const browser = await launch();
  try {
    const v = await openVelmor(browser, site.url);
    await v.waitTitle();
    const kept = await workerReady(v);
    assert.equal(kept.length, 1, `caches: ${kept}`);
    site.stop();
    const cdp = await v.context.newCDPSession(v.page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    await v.page.reload();
    await v.waitTitle();
    assert.ok(await v.page.evaluate(() => !!navigator.serviceWorker.controller), 'the page is not the worker\'s');
    assert.match(await v.status(), /Title screen/);
    // It runs: Go leads to the main screen.
    await v.press(...GO);
    await v.waitReady();
    assert.deepEqual(v.errors, []);
  } finally {
    await browser.close();
    site.stop();
  }
});

test("a new build replaces the cached one once the old build's pages are closed, never mixed with it", async () => {
  const dir = siteCopy();
  const site = await stoppableSite(dir);
  const browser = await launch();
  const context = await browser.newContext();
  try {
    // A first visit installs the worker; loaded again, the page is the worker's.
    const first = await openVelmorIn(context, site.url);
    await first.waitTitle();
    const [oldCache] = await workerReady(first);
    await first.page.reload();
    await first.waitTitle();
    assert.ok(await first.page.evaluate(() => !!navigator.serviceWorker.controller), 'the page is not the worker\'s');

    // The next build: another page, and its worker stamped with another build.
    const marker = '<meta name="velmor-test-build" content="second">';
    writeFileSync(join(dir, 'index.html'), readFileSync(join(dir, 'index.html'), 'utf8').replace('</head>', marker + '\n</head>'));
    const worker = readFileSync(join(dir, 'service-worker.js'), 'utf8');
    assert.match(worker, /velmor-[0-9a-f]{16}/);
    const newCache = 'velmor-0000000000000002';
    writeFileSync(join(dir, 'service-worker.js'), worker.replace(/velmor-[0-9a-f]{16}/, newCache));

    // The browser finds the new worker; it installs beside the old one and waits.
    const installed = await first.page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing || registration.waiting;
      await new Promise((done) => {
        const settled = () => worker.state !== 'installing' && done();
        worker.addEventListener('statechange', settled);
        settled();
      });
      return worker.state;
    });
    assert.equal(installed, 'installed');
    // While a page of the old build is open, pages opened or loaded again are the old build's.
    const beside = await openVelmorIn(context, site.url);
    await beside.waitTitle();
    await first.page.reload();
    await first.waitTitle();
    assert.deepEqual([await isSecondBuild(first), await isSecondBuild(beside)], [false, false],
      'the new build showed while a page of the old one was open');
    assert.deepEqual(await first.page.evaluate(() => caches.keys()), [oldCache, newCache]);
    await first.page.close();
    await beside.page.close();

    // Opened anew, the page is the new build's, and the old cache is gone.
    const next = await openVelmorIn(context, site.url);
    await next.waitTitle();
    assert.equal(await isSecondBuild(next), true, 'the new build did not replace the old');
    assert.deepEqual(await next.page.evaluate(() => caches.keys()), [newCache]);
    assert.deepEqual([...first.errors, ...beside.errors, ...next.errors], []);
  } finally {
    await browser.close();
    site.stop();
  }
});

// Registrations the page asks for, seen before the browser answers them.
function spyOnRegistrations() {
  window.velmorRegistrations = [];
  const container = window.ServiceWorkerContainer?.prototype;
  if (!container) return;
  const register = container.register;
  container.register = function (...args) {
    window.velmorRegistrations.push(String(args[0]));
    return register.apply(this, args);
  };
}

test('opened from disk the page starts with no worker, and says nothing about one', async () => {
  const browser = await launch();
  try {
    const v = await openVelmor(browser, fileUrl(), {init: [spyOnRegistrations]});
    await v.waitTitle();
    await v.page.waitForLoadState('load');  // where the page registers its worker over http(s)
    assert.deepEqual(await v.page.evaluate(() => window.velmorRegistrations), []);
    assert.equal(await v.page.evaluate(() => !!navigator.serviceWorker?.controller), false);
    assert.deepEqual(v.errors, []);
    assert.deepEqual(v.warnings.filter((w) => /worker|offline/i.test(w)), []);
  } finally {
    await browser.close();
  }
});
