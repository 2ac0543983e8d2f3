// A stand-in for the app's page in the phone tests: a canvas sized as an app
// sizes it, a sound context made at start, and the camera opened when the
// "AR" area (the top half) is tapped, its picture drawn into the canvas.
const MARK = "v1";
const canvas = document.getElementById("gl");
const gl2d = canvas.getContext("2d");
const video = document.createElement("video");
video.muted = true;
video.playsInline = true;
const sound = new AudioContext();
const state = { mark: MARK, taps: 0, camera: "off", error: "" };
window.standIn = state;
window.standInVideoTime = () => video.currentTime;

function fit() {
  const ratio = window.devicePixelRatio;
  canvas.width = Math.round(canvas.clientWidth * ratio);
  canvas.height = Math.round(canvas.clientHeight * ratio);
}
window.addEventListener("resize", fit);
fit();

canvas.addEventListener("pointerup", async (event) => {
  state.taps++;
  if (event.clientY > canvas.clientHeight / 2 || state.camera !== "off") return;
  state.camera = "asking";
  try {
    video.srcObject = await navigator.mediaDevices.getUserMedia({
      video: { facingMode: "environment", width: 640, height: 480 }, audio: false });
    await video.play();
    state.camera = "on";
  } catch (error) {
    state.camera = "failed";
    state.error = error.name;
  }
});

function draw() {
  gl2d.fillStyle = "#203040";
  gl2d.fillRect(0, 0, canvas.width, canvas.height);
  if (video.readyState >= 2) gl2d.drawImage(video, 0, 0, canvas.width, canvas.height / 2);
  gl2d.fillStyle = "#fff";
  gl2d.font = `${canvas.width / 12}px sans-serif`;
  gl2d.fillText(`stand-in ${MARK} ${sound.state}`, canvas.width / 20, canvas.height * 0.75);
  requestAnimationFrame(draw);
}
draw();
