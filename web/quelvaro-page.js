// The page's glue around the app's WebAssembly program (quelvaro.js): checks
// what the browser must offer, passes the URL's options (?script=NAME,
// ?mute) as the program's arguments, keeps the stored settings in IndexedDB,
// shows each drawn frame on the screen canvas and says on the page what
// went wrong when the app cannot run. Log lines go to the console as the
// JSON lines the desktop prints.
"use strict";

(function () {
  const messageBox = document.getElementById("message");
  const screenCanvas = document.getElementById("gl");
  let failed = false;

  function showMessage(text, retry) {
    document.getElementById("message-text").textContent = text;
    const button = document.getElementById("message-retry");
    button.hidden = !retry;
    button.onclick = retry || null;
    messageBox.hidden = false;
  }

  function fail(text) {
    if (failed) return;
    failed = true;
    console.error("quelvaro: " + text);
    showMessage(text, () => location.reload());
  }

  // A one-function module using a SIMD instruction (i8x16.splat, i8x16.popcnt).
  const simdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
                                    65, 0, 253, 15, 253, 98, 11]);

  function missingFeature() {
    if (typeof WebAssembly !== "object") return "This browser cannot run WebAssembly, which the app needs.";
    if (!WebAssembly.validate(simdProbe))
      return "This browser's WebAssembly has no SIMD instructions, which the app needs: please update the browser.";
    if (!document.createElement("canvas").getContext("webgl2"))
      return "This browser offers no WebGL 2 (or it is turned off), which the app needs to draw.";
    return "";
  }

  // The stored settings' folder, kept in IndexedDB: loaded before the
  // program starts, written back after each change (one copy at a time).
  const storedRoot = "/stored";
  let syncing = false, syncAgain = false;
  function persist() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.warn("quelvaro: the stored settings could not be saved: " + error);
      if (syncAgain) { syncAgain = false; persist(); }
    });
  }

  // The program draws each frame on the canvas itself; the first is noted.
  let firstFrameShown = false;
  function frameShown() {
    if (firstFrameShown) return;
    firstFrameShown = true;
    console.log(JSON.stringify({ page: "first frame drawn", seconds: performance.now() / 1000 }));
  }

  // The canvas the app draws on: the page's size in device pixels (at most
  // 1920 on its longer side), followed as the page turns or is resized; the
  // app draws its frames at the size it had at start and fits them in.
  function pageSize() {
    const ratio = window.devicePixelRatio || 1;
    let width = Math.round(innerWidth * ratio), height = Math.round(innerHeight * ratio);
    const scale = Math.min(1, 1920 / Math.max(width, height));
    width = Math.max(2, Math.round(width * scale) & ~1);
    height = Math.max(2, Math.round(height * scale) & ~1);
    return [width, height];
  }
  function canvasSize() {
    const [width, height] = pageSize();
    screenCanvas.width = width;
    screenCanvas.height = height;
    return [width, height];
  }
  addEventListener("resize", () => {
    const [width, height] = pageSize();
    if (screenCanvas.width !== width || screenCanvas.height !== height) {
      screenCanvas.width = width;
      screenCanvas.height = height;
    }
  });

  // A saved photo: offered through the share sheet where the browser has
  // one, else as a download, named as the app named the file.
  async function offerPhoto(path) {
    const name = path.split("/").pop();
    const file = new File([FS.readFile(path)], name, { type: "image/png" });
    console.log(JSON.stringify({ page: "photo offered: " + name }));
    if (navigator.canShare && navigator.canShare({ files: [file] })) {
      try { await navigator.share({ files: [file], title: name }); return; } catch (e) { /* dismissed: download */ }
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(file);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // With "noopener" the browser returns no window even when it opened one:
  // a blocked pop-up cannot be told apart, so the opening counts as done.
  function openUrl(url) {
    window.open(url, "_blank", "noopener");
    return 1;
  }

  // Emscripten's loader throws from its download callbacks when a file of
  // the site is missing or cut short: that is said on the page too.
  addEventListener("error", (event) => {
    const text = String(event.message || event.error || "");
    if (/NetworkError|quelvaro\.data|Not Found|404/.test(text))
      fail("A data file of the site (quelvaro.data) is missing or broken: " + text);
    else if (text) fail("The app stopped: " + text);
  });

  // A page in the background runs no frames, and the time away does not
  // count: the show and its waits go on where they stood.
  document.addEventListener("visibilitychange", () => {
    console.log(JSON.stringify({ page: document.hidden ? "the page is in the background: the app waits"
                                                       : "the page is shown again: the app goes on" }));
    if (failed || !window.Module || !Module.pauseMainLoop || !Module._quelvaro_page_shown) return;
    if (document.hidden) {
      Module.pauseMainLoop();
    } else {
      Module._quelvaro_page_shown();
      Module.resumeMainLoop();
    }
  });

  const why = missingFeature();
  if (why) { fail(why); return; }

  // The program opens the camera (camera.start) when the AR view first needs it.
  const camera = QuelvaroCamera(document.getElementById("camera"), (text, retry) =>
    showMessage(text, () => { messageBox.hidden = true; retry(); }));

  const params = new URLSearchParams(location.search);
  const args = [];
  if (params.get("script")) args.push("--script", params.get("script"));
  if (params.has("mute")) args.push("--mute");

  window.Module = {
    arguments: args,
    canvas: screenCanvas,
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
    preRun: [() => {
      FS.mkdir(storedRoot);
      FS.mount(IDBFS, {}, storedRoot);
      addRunDependency("stored-settings");
      FS.syncfs(true, (error) => {
        if (error) console.warn("quelvaro: the stored settings could not be read: " + error);
        removeRunDependency("stored-settings");
      });
    }],
    quelvaroFrameShown: frameShown,
    // The app's short notice ("Saved" after a photo) as a toast; "" hides it.
    quelvaroNotice: (text) => {
      const notice = document.getElementById("notice");
      notice.textContent = text;
      notice.hidden = !text;
    },
    quelvaroCanvasSize: canvasSize,
    quelvaroCamera: camera,
    quelvaroInput: QuelvaroInput(screenCanvas),
    quelvaroAudio: QuelvaroAudio(),
    quelvaroLight: QuelvaroLight(),
    quelvaroOfferPhoto: offerPhoto,
    quelvaroOpenUrl: openUrl,
    quelvaroEnded: (code) => fail(code === 0 ? "The camera stopped, so the app has ended." : "The app ended with an error: see the console."),
    quelvaroPersist: persist,
    quelvaroFail: fail,
    onAbort: (what) => fail("The app stopped: " + what),
    // A data file the site lacks or that breaks: the download fails or the program stops.
    monitorRunDependencies: () => {},
    setStatus: (text) => { if (text) console.log(JSON.stringify({ page: text })); },
  };

  const program = document.createElement("script");
  program.src = "quelvaro.js";
  program.onerror = () => fail("The app's program (quelvaro.js) cannot be loaded from the site.");
  document.body.appendChild(program);
})();
