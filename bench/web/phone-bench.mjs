// The app on a phone's CPU: headless Chromium with the DevTools protocol's
// 4x CPU throttling. Run by bench/web/phone-bench.sh.
//   1. The recogniser's cost per frame in a page (BENCH_PAGE: the clip's
//      frames, every label), detection and tracking frames apart.
//   2. The site (SITE) with the demo clip as its camera and the demo's live
//      script: the time from the AR panel opening, the Morvena label already
//      fully in view, to the label found; the camera frames a second the page
//      keeps (drawing on SwiftShader's CPU included, which a phone's GPU does).
// Usage: node phone-bench.mjs BENCH_PAGE SITE CLIP
import { PORTRAIT, launch, serve } from "./browser.mjs";

const [benchPage, site, clip] = process.argv.slice(2);
const RATE = 4;

async function throttled(browser, viewport = PORTRAIT) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const client = await page.createCDPSession();
  await client.send("Emulation.setCPUThrottlingRate", { rate: RATE });
  return page;
}

async function recogniserCost() {
  const server = await serve(benchPage);
  const browser = await launch();
  try {
    const page = await throttled(browser);
    const lines = [];
    const done = new Promise((resolve) => page.on("console", (m) => {
      lines.push(m.text());
      if (m.text().startsWith("exit ")) resolve();
    }));
    await page.goto(server.url);
    await Promise.race([done, new Promise((r) => setTimeout(r, 280000))]);
    return lines.filter((l) => /^(labels|detection|tracking|all)/.test(l));
  } finally {
    await browser.close();
    await server.stop();
  }
}

async function siteOnClip() {
  const server = await serve(site);
  const browser = await launch({ camera: clip });
  try {
    const page = await throttled(browser);
    const events = [];  // [node's ms, text]
    page.on("console", (m) => {
      try {
        const line = JSON.parse(m.text());
        if (typeof line.text === "string") events.push([performance.now(), line.text]);
      } catch { /* the page's own lines */ }
    });
    await page.goto(`${server.url}?script=demo-live.script&mute`);
    const when = (text) => events.find(([, t]) => t === text)?.[0];
    const end = performance.now() + 120000;
    while (!when("MorvenaIntro animation started.") && performance.now() < end) await new Promise((r) => setTimeout(r, 200));
    await new Promise((r) => setTimeout(r, 6000));  // the show on the label
    const opened = when("Registrar: Morvena_Vospel");
    const found = when("MARCADOR ENCONTRADO: Morvena_Vospel");
    const showStart = when("MorvenaIntro animation started.");
    // One light estimate a tracked camera frame: its lines count the frames.
    const estimates = events.filter(([t, text]) => text.startsWith("light intensity") && t >= showStart);
    const seconds = estimates.length > 1 ? (estimates.at(-1)[0] - estimates[0][0]) / 1000 : 0;
    return {
      foundAfterPanelMs: opened && found ? Math.round(found - opened) : null,
      framesPerSecondInShow: seconds ? +(estimates.length / seconds).toFixed(1) : null,
    };
  } finally {
    await browser.close();
    await server.stop();
  }
}

console.log(`CPU throttled ${RATE}x`);
for (const line of await recogniserCost()) console.log(`recogniser in a page: ${line}`);
const run = await siteOnClip();
console.log(`site on the demo clip: Morvena found ${run.foundAfterPanelMs} ms after the AR panel opened ` +
            `(the label in view); ${run.framesPerSecondInShow} camera frames a second during the show ` +
            "(recogniser, world and SwiftShader drawing together)");
