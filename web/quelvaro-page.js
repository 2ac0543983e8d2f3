// The page's glue around the app's WebAssembly program (quelvaro.js): checks
// what the browser must offer, passes the URL's options (?script=NAME,
// ?mute) as the program's arguments, keeps the stored settings in IndexedDB,
// shows each drawn frame on the screen canvas and says on the page what
// went wrong when the app cannot run. Log lines go to the console as the
// JSON lines the desktop prints.
"use strict";

(function () {
  const messageBox = document.getElementById("message");
  const screenCanvas = document.getElementById("screen");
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

  let frameImage = null;
  function showFrame(pointer, width, height) {
    if (screenCanvas.width !== width || screenCanvas.height !== height) {
      screenCanvas.width = width;
      screenCanvas.height = height;
      frameImage = null;
    }
    const context = screenCanvas.getContext("2d");
    if (!frameImage) frameImage = context.createImageData(width, height);
    const rgb = HEAPU8.subarray(pointer, pointer + width * height * 3);
    const rgba = frameImage.data;
    for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
      rgba[j] = rgb[i];
      rgba[j + 1] = rgb[i + 1];
      rgba[j + 2] = rgb[i + 2];
      rgba[j + 3] = 255;
    }
    context.putImageData(frameImage, 0, 0);
  }

  const why = missingFeature();
  if (why) { fail(why); return; }

  const params = new URLSearchParams(location.search);
  const args = [];
  if (params.get("script")) args.push("--script", params.get("script"));
  if (params.has("mute")) args.push("--mute");

  window.Module = {
    arguments: args,
    canvas: document.getElementById("gl"),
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
    quelvaroShowFrame: showFrame,
    quelvaroPersist: persist,
    quelvaroFail: fail,
    onAbort: (what) => fail("The app stopped: " + what),
    setStatus: (text) => { if (text) console.log(JSON.stringify({ page: text })); },
  };

  const program = document.createElement("script");
  program.src = "quelvaro.js";
  program.onerror = () => fail("The app's program (quelvaro.js) cannot be loaded from the site.");
  document.body.appendChild(program);
})();
