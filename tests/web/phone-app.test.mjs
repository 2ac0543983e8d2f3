// The app's site on an emulated phone (390x844, pixel ratio 3, touch), the
// camera a fake device playing the demo clip, the way a user goes with
// finger taps at the buttons' places: start-up, English, the tutorial swiped
// with a finger, the selection, Morvena and Vospel, the AR panel upright
// (the landscape warning) and turned (the show on the label), a photo to
// the share sheet, then a reload with the network cut. Run by scripts/web/phone-test.sh (QUELVARO_SITE,
// QUELVARO_CAMERA); screenshots in QUELVARO_SHOTS.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { LANDSCAPE, PORTRAIT, launch, root, serve, swipe, tap, waitUntil } from "./browser.mjs";
import { loadPlaces, placeOf } from "./screen-places.mjs";

const site = process.env.QUELVARO_SITE || path.join(root, "build-web/site");
const camera = process.env.QUELVARO_CAMERA || path.join(root, "build-web/browser-test/demo_clip.mjpeg");
const shots = process.env.QUELVARO_SHOTS || path.join(root, "build-web/phone-shots");
fs.mkdirSync(shots, { recursive: true });
const places = loadPlaces(root);

let server, browser, page;
const log = [];  // the app's log texts, in order
const timed = [];  // the same with the world's real time and the wall clock's, in seconds
before(async () => {
  server = await serve(site);
  browser = await launch({ camera, autoplay: false });
  page = await browser.newPage();
  page.on("console", (message) => {
    try {
      const line = JSON.parse(message.text());
      if (typeof line.text === "string") {
        log.push(line.text);
        timed.push({ text: line.text, real: line.real, wall: Date.now() / 1000 });
      }
    } catch { /* the page's own lines */ }
  });
  await page.setViewport(PORTRAIT);
  // A phone's share sheet: the files the page hands it.
  await page.evaluateOnNewDocument(() => {
    window.sharedFiles = [];
    navigator.canShare = (data) => !!(data && data.files && data.files.length);
    navigator.share = async (data) => { window.sharedFiles.push(...data.files.map((f) => [f.name, f.type, f.size])); };
  });
});
after(async () => { await browser?.close(); await server?.stop(); });

async function waitForLog(text, timeout = 60000) {
  const end = Date.now() + timeout;
  while (!log.some((t) => (text instanceof RegExp ? text.test(t) : t === text))) {
    if (Date.now() > end) throw new Error(`the app never logged ${text}; its last lines: ${log.slice(-8).join(" | ")}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
const canvasBox = () => page.evaluate(() => {
  const c = document.getElementById("gl");
  const r = c.getBoundingClientRect();
  return { width: c.width, height: c.height, rect: { x: r.x, y: r.y, width: r.width, height: r.height } };
});
// The app's screen is 1080x1920 upright, turned to 1920x1080 where the app lets it.
async function tapNode(nodePath, turned = false) {
  const [x, y] = placeOf(places, nodePath, turned ? 1920 : 1080, turned ? 1080 : 1920, await canvasBox());
  await tap(page, x, y);
}
async function shot(name) {
  const file = path.join(shots, `${name}.png`);
  await page.screenshot({ path: file });
  // At one pixel a CSS pixel too, the size a page of the docs shows.
  const viewport = page.viewport();
  await page.screenshot({ path: path.join(shots, `${name}-small.png`),
    clip: { x: 0, y: 0, width: viewport.width, height: viewport.height, scale: 1 / viewport.deviceScaleFactor } });
  return file;
}
// What the screenshot shows in a part of the page (a CSS pixel box): its
// mean colour and its share of white (or nearly white) pixels.
async function look(file, box) {
  const png = fs.readFileSync(file).toString("base64");
  return page.evaluate(async (data, b) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
    const scale = bitmap.width / innerWidth;
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext("2d");
    g.drawImage(bitmap, 0, 0);
    const px = g.getImageData(Math.round(b.x * scale), Math.round(b.y * scale),
                              Math.max(1, Math.round(b.w * scale)), Math.max(1, Math.round(b.h * scale))).data;
    const sum = [0, 0, 0];
    let white = 0;
    for (let i = 0; i < px.length; i += 4) {
      sum[0] += px[i]; sum[1] += px[i + 1]; sum[2] += px[i + 2];
      if (Math.min(px[i], px[i + 1], px[i + 2]) > 210) white++;
    }
    const n = px.length / 4;
    return { mean: sum.map((v) => v / n), white: white / n };
  }, png, box);
}
const meanColour = async (file, box) => (await look(file, box)).mean;
// The share of the picture in the stage's saturated red (its curtains, its
// boards): the show drawn, not only the camera's brown wood.
async function stageRed(file) {
  const png = fs.readFileSync(file).toString("base64");
  return page.evaluate(async (data) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext("2d");
    g.drawImage(bitmap, 0, 0);
    const px = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let red = 0;
    for (let i = 0; i < px.length; i += 4) if (px[i] > 50 && px[i] > 3 * px[i + 1] && px[i] > 3 * px[i + 2]) red++;
    return red / (px.length / 4);
  }, png);
}
const brightness = ([r, g, b]) => 0.299 * r + 0.587 * g + 0.114 * b;
// The landscape warning: a dark band across the screen's middle (41% to
// 59% of its height) with its white text in the middle.
async function warningShown(file, turned) {
  const box = await canvasBox();
  const [w, h] = turned ? [1920, 1080] : [1080, 1920];
  const at = (fx, fy) => placeOf(new Map([["/p", [{ anchorMin: [fx, fy], anchorMax: [fx, fy] }]]]), "/p", w, h, box);
  const [left, bandY] = at(0.01, 0.55);
  const [textX0, textY] = at(0.1, 0.5);
  const [textX1] = at(0.9, 0.5);
  const band = brightness((await look(file, { x: left, y: bandY, w: 8, h: 8 })).mean);
  const text = (await look(file, { x: textX0, y: textY - 6, w: textX1 - textX0, h: 12 })).white;
  return { band, text, shown: band < 45 && text > 0.03 };
}

test("a phone user's way from start-up to the show on the label, portrait then landscape", async () => {
  await page.goto(server.url);
  // The app starts without the camera: nothing asks for it before the AR view.
  await waitForLog(/^LightSensorPluginScript\.Start/);  // the main scene has started
  await new Promise((r) => setTimeout(r, 800));
  const home = await shot("phone-home");
  assert.equal(await page.$(".quelvaro-sheet"), null, "no camera question at start-up");
  assert.equal(await page.evaluate(() => window.quelvaroPhone.cameraStreams.size), 0, "the camera is not opened at start-up");
  assert.deepEqual((await canvasBox()).rect, { x: 0, y: 0, width: 390, height: 844 });
  assert.equal((await canvasBox()).width, 780, "drawn at a pixel ratio of 2, not 3");
  assert.ok(brightness(await meanColour(home, { x: 100, y: 300, w: 190, h: 40 })) > 150, "the home panel is drawn");

  await tapNode("/UI/Home/English");
  await new Promise((r) => setTimeout(r, 800));
  await tapNode("/UI/Seleccion/Tutorial");
  await waitForLog("0");
  await new Promise((r) => setTimeout(r, 600));
  await shot("phone-tutorial");
  for (const page_ of ["-1", "-2"]) {
    await swipe(page, 330, 600, 60, 610, 10);
    await waitForLog(page_);
    await new Promise((r) => setTimeout(r, 1300));
  }
  await shot("phone-tutorial-last");
  await tapNode("/UI/Tutorial/screen1/Page3/Start");
  await new Promise((r) => setTimeout(r, 800));
  await tapNode("/UI/Seleccion/Morvena");
  await new Promise((r) => setTimeout(r, 800));
  await shot("phone-performers");
  await tapNode("/UI/Morvena/Vospel");
  await waitForLog("Registrar: Morvena_Vospel");
  // The AR view wants the camera: its one-line explanation comes now; the user taps through it.
  await waitUntil(page, () => document.querySelector(".quelvaro-sheet") || window.quelvaroPhone.cameraStreams.size > 0);
  if (await page.$(".quelvaro-sheet button")) {
    await shot("phone-camera-explanation");
    const b = await (await page.$(".quelvaro-sheet button")).boundingBox();
    await tap(page, b.x + b.width / 2, b.y + b.height / 2);
  }

  // Upright with the label in view: the warning asks to turn the phone.
  await waitForLog("MARCADOR ENCONTRADO: Morvena_Vospel");
  await new Promise((r) => setTimeout(r, 1500));
  const upright = await shot("phone-portrait-warning");
  const before = await warningShown(upright, false);
  assert.ok(before.shown, `the landscape warning shows upright (band ${before.band}, text ${before.text})`);

  // Turned: the show starts on the label and the warning goes.
  await page.setViewport(LANDSCAPE);
  await waitForLog("Iniciamos la app");
  await waitForLog("MorvenaIntro animation started.");
  await new Promise((r) => setTimeout(r, 3000));
  const turned = await shot("phone-landscape-show");
  const afterTurn = await warningShown(turned, true);
  assert.ok(!afterTurn.shown, `the landscape warning hides once turned (band ${afterTurn.band}, text ${afterTurn.text})`);
  const red = { upright: await stageRed(upright), turned: await stageRed(turned) };
  assert.ok(red.turned > 0.02 && red.turned > 4 * red.upright,
            `the stage stands on the label (red share ${red.turned.toFixed(3)} against ${red.upright.toFixed(3)} before)`);

  console.log(`stage red share: upright before ${red.upright.toFixed(3)}, turned ${red.turned.toFixed(3)}; ` +
              `warning band ${before.band.toFixed(0)} / ${afterTurn.band.toFixed(0)}, ` +
              `text ${before.text.toFixed(3)} / ${afterTurn.text.toFixed(3)}`);

  // The tab goes to the background for 5 s and comes back: the time away
  // does not move the world's clock (the show, its 10 s restore wait).
  const setHidden = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  const beforeAway = timed[timed.length - 1];
  await setHidden(true);
  await new Promise((r) => setTimeout(r, 5000));
  await setHidden(false);

  // A photo of the show goes to the share sheet, with the photo component's file name.
  await tapNode("/UI/App/panel4/PhotoButton", true);
  await waitForLog(/^photo saved: /);
  const photoLine = timed.find((t) => t.text.startsWith("photo saved: "));
  const worldGap = photoLine.real - beforeAway.real, wallGap = photoLine.wall - beforeAway.wall;
  console.log(`background: ${wallGap.toFixed(1)} s on the wall clock, ${worldGap.toFixed(1)} s on the world's`);
  assert.ok(worldGap < wallGap - 4, `the 5 s away do not count (world ${worldGap.toFixed(1)} s, wall ${wallGap.toFixed(1)} s)`);
  await waitUntil(page, () => window.sharedFiles.length > 0);
  const [[name, type, size]] = await page.evaluate(() => window.sharedFiles);
  const saved = log.find((t) => t.startsWith("photo saved: ")).split("/").pop();
  assert.equal(name, saved);
  assert.match(name, /^Screenshot_.*\.png$/);
  assert.equal(type, "image/png");
  assert.ok(size > 10000, `a whole picture (${size} bytes)`);

  // Upright again the show goes on (the picture for the docs; the clip's
  // label may leave the view about now, so nothing is asserted on it).
  await page.setViewport(PORTRAIT);
  await new Promise((r) => setTimeout(r, 300));
  await shot("phone-portrait-show");
});

test("a reload with the network cut starts the app from the service worker", async () => {
  await waitUntil(page, () => navigator.serviceWorker.getRegistration().then((r) => r?.active?.state === "activated"),
                  null, 120000);
  await page.setViewport(PORTRAIT);
  await server.stop();
  await page.setOfflineMode(true);
  log.length = 0;
  await page.reload();
  await waitForLog(/^LightSensorPluginScript\.Start/);
  await new Promise((r) => setTimeout(r, 800));
  const offline = await shot("phone-offline-start");
  assert.ok(brightness(await meanColour(offline, { x: 100, y: 300, w: 190, h: 40 })) > 150, "the home panel is drawn");
  assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true);
});
