// The page's camera for the app (platform/host/web/PageCamera.cpp): the rear
// camera through getUserMedia, 640x480 or the nearest the device offers.
// The program asks for the video's picture once a frame; a picture it has
// had already is not handed out again. A denied or missing camera, or one
// that stops, is said on the page with a way to try again.
"use strict";

window.QuelvaroCamera = function (video, problem) {
  const copy = document.createElement("canvas");
  const context = copy.getContext("2d", { willReadFrequently: true });
  let frames = 0, taken = 0, ended = false, running = false;

  function reasonFor(error) {
    switch (error && error.name) {
      case "NotAllowedError":
      case "SecurityError":
        return "The app needs the camera to find the label, and this page may not use it. " +
               "Allow the camera for this site (the camera icon in the address bar), then try again.";
      case "NotFoundError":
      case "OverconstrainedError":
        return "No camera was found on this device. Connect one, then try again.";
      case "NotReadableError":
        return "The camera is in use by another app or cannot be started. Close the other app, then try again.";
      default:
        return "The camera cannot be opened" + (error && error.message ? " (" + error.message + ")" : "") + ".";
    }
  }

  function countFrames() {
    if ("requestVideoFrameCallback" in video) {
      const tick = () => { frames++; video.requestVideoFrameCallback(tick); };
      video.requestVideoFrameCallback(tick);
    } else {
      let last = -1;
      const tick = () => {
        if (video.currentTime !== last) { last = video.currentTime; frames++; }
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    }
  }

  async function start() {
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
      problem("This browser gives pages no camera (the page must come over HTTPS or from this computer).", start);
      return;
    }
    let stream;
    try {
      stream = await navigator.mediaDevices.getUserMedia({
        audio: false,
        video: { facingMode: { ideal: "environment" }, width: { ideal: 640 }, height: { ideal: 480 } },
      });
    } catch (error) {
      console.error(JSON.stringify({ page: "camera: " + (error && error.name) + ": " + (error && error.message) }));
      problem(reasonFor(error), start);
      return;
    }
    video.srcObject = stream;
    try { await video.play(); } catch (error) { /* muted inline video plays; a retry asks again */ }
    const track = stream.getVideoTracks()[0];
    track.addEventListener("ended", () => {
      ended = true;
      console.error(JSON.stringify({ page: "camera: the camera stopped" }));
    });
    if (!running) countFrames();
    running = true;
  }

  return {
    start,
    // The size of a new picture; 0: none since the last; -1: the camera stopped.
    width: () => (ended ? -1 : frames !== taken && video.videoWidth ? video.videoWidth : 0),
    height: () => (ended ? -1 : video.videoHeight),
    // The picture as RGBA into the program's memory at `pointer`; 1 when copied.
    grab(pointer, width, height) {
      if (ended) return -1;
      if (copy.width !== width || copy.height !== height) { copy.width = width; copy.height = height; }
      taken = frames;
      context.drawImage(video, 0, 0, width, height);
      HEAPU8.set(context.getImageData(0, 0, width, height).data, pointer);
      return 1;
    },
  };
};
