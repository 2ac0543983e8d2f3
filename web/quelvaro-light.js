// The browser's ambient light sensor for the app
// (platform/host/web/PageLightSensor.cpp), where it has one: the latest
// reading in lux, a few times a second.
"use strict";

window.QuelvaroLight = function () {
  let lux = 0;
  return {
    start() {
      if (!("AmbientLightSensor" in window)) return 0;
      try {
        const sensor = new AmbientLightSensor({ frequency: 5 });
        sensor.addEventListener("reading", () => { lux = sensor.illuminance; });
        sensor.addEventListener("error", (e) =>
          console.warn(JSON.stringify({ page: "ambient light sensor: " + (e.error && e.error.name) })));
        sensor.start();
        return 1;
      } catch (error) {
        return 0;  // not allowed here (a permissions policy): the app warns as without one
      }
    },
    lux: () => lux,
  };
};
