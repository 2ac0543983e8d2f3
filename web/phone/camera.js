// The camera on a phone. The page asks for it only when the app first wants
// it (the AR view), after a one-line explanation and a tap; a denied camera
// shows how to allow it in the browser's settings with a retry; a missing
// one is left to the app's page to say. While the camera runs the screen stays awake (Wake Lock); a tab
// sent to the background stops the camera and its return opens it again into
// the same video elements. The app's own code keeps calling getUserMedia as
// it would anywhere: this file wraps it.
(() => {
  const media = navigator.mediaDevices;
  if (!media || !media.getUserMedia) return;
  const openCamera = media.getUserMedia.bind(media);
  const spanish = (navigator.language || "").toLowerCase().startsWith("es");
  const TEXT = spanish ? {
    explain: "Quelvaro AR usa la cámara para encontrar la etiqueta y poner su espectáculo encima; no se graba ni se envía nada.",
    allow: "Usar la cámara",
    deniedTitle: "La cámara está bloqueada",
    deniedSteps: [
      "Toca el candado o el icono de ajustes junto a la dirección de la página.",
      "Abre «Permisos» o «Configuración del sitio» y pon la cámara en «Permitir».",
      "En un iPhone: Ajustes › Safari › Cámara › Permitir.",
    ],
    retry: "Reintentar",
  } : {
    explain: "Quelvaro AR uses the camera to find the label and stage its show on it; nothing is recorded or sent.",
    allow: "Use the camera",
    deniedTitle: "The camera is blocked",
    deniedSteps: [
      "Tap the lock or settings icon beside the page's address.",
      "Open \u201cPermissions\u201d or \u201cSite settings\u201d and set the camera to \u201cAllow\u201d.",
      "On an iPhone: Settings \u203a Safari \u203a Camera \u203a Allow.",
    ],
    retry: "Try again",
  };

  // One sheet at a time over the app; resolves when its button is tapped.
  function showSheet(kind, build) {
    document.querySelectorAll(".quelvaro-sheet").forEach((s) => s.remove());
    const sheet = document.createElement("div");
    sheet.className = "quelvaro-sheet";
    sheet.dataset.sheet = kind;
    sheet.setAttribute("role", "dialog");
    return new Promise((resolve) => {
      build(sheet, () => { sheet.remove(); resolve(); });
      document.body.appendChild(sheet);
    });
  }
  function add(parent, tag, text) {
    const element = document.createElement(tag);
    if (text) element.textContent = text;
    parent.appendChild(element);
    return element;
  }
  const explain = () => showSheet("explain", (sheet, done) => {
    add(sheet, "p", TEXT.explain);
    add(sheet, "button", TEXT.allow).addEventListener("click", done);
  });
  const denied = () => showSheet("denied", (sheet, done) => {
    add(sheet, "h1", TEXT.deniedTitle);
    const steps = add(sheet, "ol");
    for (const step of TEXT.deniedSteps) add(steps, "li", step);
    add(sheet, "button", TEXT.retry).addEventListener("click", done);
  });

  async function alreadyAllowed() {
    try {
      return (await navigator.permissions.query({ name: "camera" })).state === "granted";
    } catch {
      return false;
    }
  }

  // --- the streams the app holds, and the video elements that show them ----
  const streams = new Map();  // stream -> { constraints, stopped }
  const shownIn = new Map();  // stream -> Set of media elements
  const source = Object.getOwnPropertyDescriptor(HTMLMediaElement.prototype, "srcObject");
  Object.defineProperty(HTMLMediaElement.prototype, "srcObject", {
    configurable: true,
    get() { return source.get.call(this); },
    set(value) {
      const old = source.get.call(this);
      if (old && shownIn.has(old)) shownIn.get(old).delete(this);
      if (value && streams.has(value)) shownIn.get(value).add(this);
      source.set.call(this, value);
    },
  });
  const live = (stream) => stream.getVideoTracks().some((t) => t.readyState === "live");

  let explained = false;
  media.getUserMedia = async function (constraints) {
    if (!constraints || !constraints.video) return openCamera(constraints);
    if (!explained && !(await alreadyAllowed())) await explain();
    explained = true;
    for (;;) {
      try {
        const stream = await openCamera(constraints);
        streams.set(stream, { constraints });
        shownIn.set(stream, new Set());
        keepAwake();
        return stream;
      } catch (error) {
        if (error.name === "NotAllowedError" || error.name === "SecurityError") {
          await denied();
          continue;
        }
        throw error;  // no camera, or one in use: the app says so
      }
    }
  };

  // --- the screen stays awake while the camera runs --------------------------
  let wakeLock = null;
  async function keepAwake() {
    if (!navigator.wakeLock || wakeLock || document.visibilityState !== "visible") return;
    if (![...streams.keys()].some(live)) return;
    try {
      wakeLock = await navigator.wakeLock.request("screen");
      wakeLock.addEventListener("release", () => { wakeLock = null; });
    } catch {
      wakeLock = null;  // refused (battery saver, no user activation): the screen may dim
    }
  }

  // --- background and back -------------------------------------------------
  function stopAll() {
    for (const [stream, state] of streams) {
      if (!live(stream)) continue;
      state.stopped = true;
      for (const track of stream.getVideoTracks()) track.stop();
    }
    if (wakeLock) wakeLock.release().catch(() => {});
  }
  // The fresh camera's tracks go into the stream the app already holds, and
  // the elements that showed it load it again.
  async function reopenAll() {
    for (const [stream, state] of streams) {
      if (!state.stopped) continue;
      let fresh;
      try {
        fresh = await openCamera(state.constraints);
      } catch (error) {
        console.warn(`the camera did not come back: ${error.name}`);
        continue;
      }
      if (document.visibilityState === "hidden") {  // sent away again meanwhile
        for (const track of fresh.getTracks()) track.stop();
        continue;
      }
      state.stopped = false;
      for (const track of stream.getVideoTracks()) stream.removeTrack(track);
      for (const track of fresh.getVideoTracks()) stream.addTrack(track);
      for (const element of shownIn.get(stream)) {
        source.set.call(element, stream);
        element.play().catch(() => {});
      }
    }
    keepAwake();
  }
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") stopAll();
    else reopenAll();
  });

  // What the tests look at.
  const phone = (window.quelvaroPhone = window.quelvaroPhone || {});
  phone.cameraStreams = streams;
  Object.defineProperty(phone, "wakeLock", { get: () => wakeLock });
})();
