// The page's phone behaviours (web/phone/) on a small stand-in app page, in
// Chromium emulating a phone: the manifest, the screen, the camera's
// permission path, the background, sound, offline starts and versions.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { LANDSCAPE, PORTRAIT, allowCamera, launch, root, serve, setVisible, tap, waitUntil } from "./browser.mjs";

const shots = process.env.QUELVARO_SHOTS || path.join(root, "build-web", "phone-shots");
fs.mkdirSync(shots, { recursive: true });

function buildSite(dir) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.cpSync(path.join(root, "tests/web/stand-in"), dir, { recursive: true });
  execFileSync("python3", [path.join(root, "scripts/web/phone-site.py"), dir], { stdio: "ignore" });
}
// A new version of the stand-in: its mark changed, the site finished again.
function remark(dir, mark, { finish = true } = {}) {
  const file = path.join(dir, "stand-in.js");
  fs.writeFileSync(file, fs.readFileSync(file, "utf8").replace(/const MARK = "[^"]*"/, `const MARK = "${mark}"`));
  if (finish) execFileSync("python3", [path.join(root, "scripts/web/phone-site.py"), dir], { stdio: "ignore" });
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), "phone-page-"));
after(() => fs.rmSync(work, { recursive: true, force: true }));

async function openPhone(browser, url, viewport = PORTRAIT) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(url);
  await waitUntil(page, () => window.standIn);
  return page;
}
const sheet = (page) => page.evaluate(() => {
  const s = document.querySelector(".quelvaro-sheet");
  return s ? { kind: s.dataset.sheet, text: s.innerText } : null;
});
async function tapSheetButton(page) {
  const box = await (await page.$(".quelvaro-sheet button")).boundingBox();
  await tap(page, box.x + box.width / 2, box.y + box.height / 2);
}
const tapCameraArea = (page) => tap(page, 195, 200);

describe("the installed app", () => {
  let server, browser, page, client;
  before(async () => {
    buildSite(path.join(work, "site"));
    server = await serve(path.join(work, "site"));
    browser = await launch();
    page = await openPhone(browser, server.url);
    client = await page.createCDPSession();
  });
  after(async () => { await browser?.close(); await server?.stop(); });

  test("the manifest is valid, installable and its icons exist at their sizes", async () => {
    const { errors, data } = await client.send("Page.getAppManifest");
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, "Quelvaro AR");
    assert.equal(manifest.short_name, "Quelvaro");
    assert.equal(manifest.display, "fullscreen");
    assert.equal(manifest.orientation, "any");
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
    for (const icon of manifest.icons) {
      const bytes = await page.evaluate(async (src) => {
        const r = await fetch(src);
        return r.ok ? [r.headers.get("content-type"), Array.from(new Uint8Array(await r.arrayBuffer()).slice(0, 24))] : null;
      }, icon.src);
      assert.ok(bytes, `${icon.src} is missing`);
      assert.equal(bytes[0], icon.type, icon.src);
      if (icon.type === "image/png") {  // width and height from the PNG header
        const be = (i) => (bytes[1][i] << 24) | (bytes[1][i + 1] << 16) | (bytes[1][i + 2] << 8) | bytes[1][i + 3];
        assert.equal(`${be(16)}x${be(20)}`, icon.sizes, icon.src);
      }
    }
    const { installabilityErrors } = await client.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
  });

  test("the canvas fills the screen at a pixel ratio of at most 2, in portrait and landscape", async () => {
    for (const viewport of [PORTRAIT, LANDSCAPE, { ...PORTRAIT, deviceScaleFactor: 1 }]) {
      await page.setViewport(viewport);
      await waitUntil(page, (w) => document.getElementById("gl").width === w, viewport.width * Math.min(viewport.deviceScaleFactor, 2));
      const seen = await page.evaluate(() => {
        const c = document.getElementById("gl");
        const r = c.getBoundingClientRect();
        return { ratio: devicePixelRatio, rect: [r.x, r.y, r.width, r.height], pixels: [c.width, c.height],
                 orientation: screen.orientation.type, touch: getComputedStyle(c).touchAction,
                 scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight] };
      });
      const ratio = Math.min(viewport.deviceScaleFactor, 2);
      assert.equal(seen.ratio, ratio);
      assert.deepEqual(seen.rect, [0, 0, viewport.width, viewport.height]);
      assert.deepEqual(seen.pixels, [viewport.width * ratio, viewport.height * ratio]);
      assert.equal(seen.orientation, viewport.isLandscape ? "landscape-primary" : "portrait-primary");
      assert.equal(seen.touch, "none");
      assert.deepEqual(seen.scroll, [viewport.width, viewport.height], "nothing to scroll");
    }
    await page.setViewport(PORTRAIT);
  });

  test("the canvas stays inside the safe-area insets", async (t) => {
    try {
      await client.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    } catch {
      t.skip("this Chromium cannot emulate safe-area insets");
      return;
    }
    await waitUntil(page, () => document.getElementById("gl").getBoundingClientRect().y > 0);
    const rect = await page.evaluate(() => {
      const r = document.getElementById("gl").getBoundingClientRect();
      return [r.x, r.y, r.width, r.height];
    });
    assert.deepEqual(rect, [0, 47, 390, 844 - 47 - 34]);
    await client.send("Emulation.setSafeAreaInsetsOverride", { insets: {} });
  });

  test("a pinch or a double tap does not zoom the page", async () => {
    await page.evaluate(() => { window.scrollTo(0, 100); });
    await tap(page, 100, 700);
    await tap(page, 100, 700);
    const seen = await page.evaluate(() => [visualViewport.scale, window.scrollY,
      document.querySelector('meta[name="viewport"]').content]);
    assert.equal(seen[0], 1);
    assert.equal(seen[1], 0);
    assert.match(seen[2], /user-scalable=no/);
  });
});

describe("the camera", () => {
  let server;
  before(async () => {
    buildSite(path.join(work, "camera-site"));
    server = await serve(path.join(work, "camera-site"));
  });
  after(() => server?.stop());

  test("is asked for only when the app needs it, after a one-line explanation", async () => {
    const browser = await launch({ allowCamera: false });
    try {
      const page = await openPhone(browser, server.url);
      await tap(page, 195, 700);  // a tap that needs no camera
      assert.equal(await sheet(page), null);
      await tapCameraArea(page);
      await waitUntil(page, () => document.querySelector(".quelvaro-sheet"));
      const explanation = await sheet(page);
      assert.equal(explanation.kind, "explain");
      assert.equal(explanation.text.split("\n").filter((l) => l.trim()).length, 2, "one line and its button");
      assert.equal(await page.evaluate(() => window.quelvaroPhone.cameraStreams.size), 0, "not yet opened");
      await page.screenshot({ path: path.join(shots, "camera-explanation.png") });
      // The user allows the camera in the browser's own prompt.
      await allowCamera(browser, server.url);
      await tapSheetButton(page);
      await waitUntil(page, () => window.standIn.camera === "on");
      assert.equal(await sheet(page), null);

      // Once allowed, the next start opens it without the explanation.
      await page.reload();
      await waitUntil(page, () => window.standIn);
      await tapCameraArea(page);
      await waitUntil(page, () => window.standIn.camera === "on");
      assert.equal(await sheet(page), null);
    } finally {
      await browser.close();
    }
  });

  test("denied: a page says how to allow it in the settings, and its retry opens it once allowed", async () => {
    const browser = await launch({ allowCamera: false });
    try {
      const page = await openPhone(browser, server.url);
      await tapCameraArea(page);
      await waitUntil(page, () => document.querySelector(".quelvaro-sheet"));
      await tapSheetButton(page);
      await waitUntil(page, () => document.querySelector('.quelvaro-sheet[data-sheet="denied"]'));
      assert.match((await sheet(page)).text, /settings/i);
      await page.screenshot({ path: path.join(shots, "camera-denied.png") });
      await tapSheetButton(page);  // still denied: the page stays
      await waitUntil(page, () => document.querySelector('.quelvaro-sheet[data-sheet="denied"]'));
      await allowCamera(browser, server.url);
      await tapSheetButton(page);
      await waitUntil(page, () => window.standIn.camera === "on");
      assert.equal(await sheet(page), null);
    } finally {
      await browser.close();
    }
  });

  test("missing: the app hears of it (and says so), no sheet of ours stays over it", async () => {
    const browser = await launch();
    try {
      const page = await browser.newPage();
      await page.setViewport(PORTRAIT);
      await page.evaluateOnNewDocument(() => {
        navigator.mediaDevices.getUserMedia = () => Promise.reject(new DOMException("none", "NotFoundError"));
      });
      await page.goto(server.url);
      await waitUntil(page, () => window.standIn);
      await tapCameraArea(page);
      await waitUntil(page, () => window.standIn.camera === "failed");
      assert.equal(await page.evaluate(() => window.standIn.error), "NotFoundError");
      assert.equal(await sheet(page), null);
    } finally {
      await browser.close();
    }
  });
});

describe("sound and the background", () => {
  test("sound starts at the first tap; the screen stays awake while the camera runs; the background stops camera and sound, the return brings both back", async () => {
    buildSite(path.join(work, "sound-site"));
    const server = await serve(path.join(work, "sound-site"));
    const browser = await launch({ autoplay: false });
    try {
      const page = await openPhone(browser, server.url);
      const audio = () => page.evaluate(() => [...window.quelvaroPhone.audioContexts].map((c) => c.state));
      assert.deepEqual(await audio(), ["suspended"]);
      await tapCameraArea(page);
      await waitUntil(page, () => [...window.quelvaroPhone.audioContexts].every((c) => c.state === "running"));
      await waitUntil(page, () => window.standIn.camera === "on");
      await waitUntil(page, () => window.quelvaroPhone.wakeLock !== null);  // the screen stays awake
      const camera = () => page.evaluate(() => {
        const [stream] = window.quelvaroPhone.cameraStreams.keys();
        return stream.getVideoTracks().map((t) => t.readyState);
      });

      await setVisible(page, false);
      await waitUntil(page, () => [...window.quelvaroPhone.audioContexts].every((c) => c.state === "suspended"));
      assert.deepEqual(await camera(), ["ended"]);
      assert.equal(await page.evaluate(() => window.quelvaroPhone.wakeLock), null);

      await setVisible(page, true);
      await waitUntil(page, () => [...window.quelvaroPhone.audioContexts].every((c) => c.state === "running"));
      await waitUntil(page, () => [...window.quelvaroPhone.cameraStreams.keys()][0].getVideoTracks()[0]?.readyState === "live");
      // The app's own video element plays the camera again.
      const t0 = await page.evaluate(() => window.standInVideoTime());
      await waitUntil(page, (t) => window.standInVideoTime() > t + 0.2, t0);
      await waitUntil(page, () => window.quelvaroPhone.wakeLock !== null);
    } finally {
      await browser.close();
      await server.stop();
    }
  });
});

describe("offline and versions", () => {
  let server, browser, page;
  const site = path.join(work, "offline-site");
  const mark = () => page.evaluate(() => window.standIn.mark);
  const caches = () => page.evaluate(async () => (await window.caches.keys()).sort());
  const version = () => JSON.parse(fs.readFileSync(path.join(site, "site-version.json"), "utf8")).version;
  before(async () => {
    buildSite(site);
    server = await serve(site);
    browser = await launch();
    page = await openPhone(browser, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitUntil(page, () => navigator.serviceWorker.getRegistration().then((r) => r?.active?.state === "activated"));
  });
  after(async () => { await browser?.close(); await server?.stop(); });

  test("a reload with the network cut starts the app from the service worker", async () => {
    await page.setOfflineMode(true);
    try {
      await page.reload();
      await waitUntil(page, () => window.standIn);
      assert.equal(await mark(), "v1");
      assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true);
      await page.screenshot({ path: path.join(shots, "offline-start.png") });
    } finally {
      await page.setOfflineMode(false);
    }
    assert.deepEqual(await caches(), [`quelvaro-${version()}`]);
  });

  test("a new version is taken whole at the next start and the old cache goes", async () => {
    remark(site, "v2");
    await page.reload();  // finds the new worker; it installs and waits
    await waitUntil(page, () => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting));
    assert.equal(await mark(), "v1", "the running version stays until the next start");
    await page.reload();
    await waitUntil(page, () => window.standIn?.mark === "v2");
    await waitUntil(page, async () => (await window.caches.keys()).length === 1);
    assert.deepEqual(await caches(), [`quelvaro-${version()}`]);
  });

  test("a file of another version on the server never enters the cache", async () => {
    const good = version();
    remark(site, "v3");
    remark(site, "v3-changed-after-the-build", { finish: false });
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update().catch(() => {});
    });
    await waitUntil(page, () => navigator.serviceWorker.getRegistration().then((r) => !r.installing && !r.waiting));
    await page.reload();
    await waitUntil(page, () => window.standIn);
    assert.equal(await mark(), "v2", "the cached version still runs");
    assert.deepEqual(await caches(), [`quelvaro-${good}`]);
  });
});
