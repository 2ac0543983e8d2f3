// The browser test: the web build's page in Debian's chromium (headless,
// WebGL on SwiftShader), the camera a fake device playing the demo clip,
// driven by the demo's live script (?script=demo-live.script), against the
// desktop app's log of the same clip and script. Passes when both found the
// same labels in the same order, went through the same panels, started both
// shows and saved both photos, and a screenshot taken while the Morvena
// show is on the label shows the stage. Run by scripts/web/browser-test.sh.
//
// Usage: node page-test.mjs URL DESKTOP_LOG CLIP OUT_DIR
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [url, desktopLog, clip, outDir] = process.argv.slice(2);
const kTimeoutMs = 150000;  // the script runs 65 s of camera time
fs.mkdirSync(outDir, { recursive: true });

function fail(message) {
  console.error("browser test: FAILED: " + message);
  process.exitCode = 1;
}

// What the log says happened, in order: the labels registered and found,
// the UI's own lines (tutorial pages, the performer chosen, the phone
// turned), the shows starting and the photos. Label flicker (lost and found
// again) depends on the frame rate and is left out.
function story(lines) {
  const out = [];
  const found = new Set();
  for (const { text } of lines) {
    let entry = null;
    const m = /^MARCADOR ENCONTRADO: (.*)$/.exec(text);
    if (m) {
      if (!found.has(m[1])) entry = "found " + m[1];
      found.add(m[1]);
    } else if (/^(Registrar|Desregistrar|ETIQUETA): /.test(text) || /^(0|-1|-2)$/.test(text) ||
               text === "Iniciamos la app" || text === "MorvenaIntro animation started.") {
      entry = text;
    } else if (text.startsWith("photo saved: ")) {
      entry = "photo saved";
    } else if (/^Iniciamos app porque es horizontal/.test(text) && found.has("Lunaro_Tinto") &&
               !out.includes("Lunaro show")) {
      entry = "Lunaro show";
    }
    if (entry !== null && out[out.length - 1] !== entry) out.push(entry);
  }
  return out;
}

const desktop = fs.readFileSync(desktopLog, "utf8").split("\n").filter(Boolean).map((l) => JSON.parse(l));
const expected = story(desktop);
const photosExpected = expected.filter((e) => e === "photo saved").length;

const args = [
  "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--no-first-run", "--autoplay-policy=no-user-gesture-required",
  "--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream", "--use-file-for-fake-video-capture=" + clip,
];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  userDataDir: fs.mkdtempSync(path.join(outDir, "profile-")),
  args,
});

const logLines = [];
const pageLog = fs.createWriteStream(path.join(outDir, "page-console.log"));
let photos = 0, morvenaStartedAt = 0, firstFrameAt = 0, reloadFrameAt = 0, failure = "";
const started = Date.now();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960 });
  page.on("pageerror", (e) => { failure = failure || "page error: " + e.message; });
  page.on("console", (message) => {
    const text = message.text();
    pageLog.write(text + "\n");
    let line;
    try { line = JSON.parse(text); } catch { return; }
    if (line.page === "first frame drawn") {
      if (!firstFrameAt) firstFrameAt = line.seconds;
      else reloadFrameAt = line.seconds;
    }
    if (typeof line.text !== "string") return;
    logLines.push(line);
    if (line.text.startsWith("photo saved: ")) photos++;
    if (line.text === "MorvenaIntro animation started." && !morvenaStartedAt) morvenaStartedAt = Date.now();
  });
  await page.goto(url);
  let screenshot = false;
  while (Date.now() - started < kTimeoutMs && !failure) {
    await new Promise((r) => setTimeout(r, 250));
    const message = await page.$eval("#message", (m) => (m.hidden ? "" : m.textContent));
    if (message) { failure = "the page says: " + message.trim(); break; }
    // Three seconds into the Morvena show: the stage stands on the label.
    if (morvenaStartedAt && !screenshot && Date.now() - morvenaStartedAt > 3000) {
      screenshot = true;
      await page.screenshot({ path: path.join(outDir, "morvena-show.png") });
      const stats = await page.$eval("#gl", (canvas) => {
        // The app's own context (its drawing buffer is kept between frames).
        const gl = canvas.getContext("webgl2");
        const data = new Uint8Array(canvas.width * canvas.height * 4);
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        gl.readPixels(0, 0, canvas.width, canvas.height, gl.RGBA, gl.UNSIGNED_BYTE, data);
        let sum = 0, sum2 = 0, lit = 0;
        const n = data.length / 4;
        for (let i = 0; i < data.length; i += 4) {
          const y = 0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2];
          sum += y; sum2 += y * y; if (y > 24) lit++;
        }
        const mean = sum / n;
        return { mean, deviation: Math.sqrt(Math.max(0, sum2 / n - mean * mean)), lit: lit / n };
      });
      console.log("browser test: the Morvena show's screenshot: mean " + stats.mean.toFixed(1) +
                  ", deviation " + stats.deviation.toFixed(1) + ", lit " + (100 * stats.lit).toFixed(0) + "%");
      if (stats.lit < 0.2 || stats.deviation < 15) fail("the canvas is blank or black while the Morvena show plays");
    }
    if (photos >= photosExpected && Date.now() - started > 5000) break;
  }
  await page.screenshot({ path: path.join(outDir, "end.png") });

  // Stored settings survive a reload: what the page's file store keeps
  // under /stored is in IndexedDB once persisted, and back after the reload.
  if (!failure) {
    await page.evaluate(() => {
      FS.writeFile("/stored/data/reload-check", "kept");
      Module.quelvaroPersist();
    });
    await new Promise((r) => setTimeout(r, 1500));
    await page.goto(url.split("?")[0]);
    await page.waitForFunction(() => typeof FS !== "undefined" && typeof Module.calledRun !== "undefined" && Module.calledRun,
                               { timeout: 30000 });
    const kept = await page.evaluate(() => {
      try { return FS.readFile("/stored/data/reload-check", { encoding: "utf8" }); } catch (e) { return ""; }
    });
    if (kept !== "kept") fail("the stored files did not survive a reload");
  }
} finally {
  await browser.close();
  pageLog.end();
}

if (failure) fail(failure);
const seen = story(logLines);
fs.writeFileSync(path.join(outDir, "story.json"), JSON.stringify({ desktop: expected, browser: seen }, null, 1));
if (JSON.stringify(seen) !== JSON.stringify(expected))
  fail("the page's run differs from the desktop's:\n  desktop: " + expected.join(" | ") + "\n  browser: " + seen.join(" | "));
if (!morvenaStartedAt) fail("the Morvena show never started");
if (photos !== photosExpected) fail(`the page saved ${photos} photos, the desktop ${photosExpected}`);
console.log(`browser test: first camera frame drawn ${firstFrameAt.toFixed(2)} s after the page's start ` +
            `(${reloadFrameAt.toFixed(2)} s after the reload, from the browser's cache); ` +
            `run ${((Date.now() - started) / 1000).toFixed(0)} s; ${process.exitCode ? "FAILED" : "passed"}`);
