// The Home pictures' cross-fade as the bench's stand-ins run it (variants/fade_alone.js in the program's page,
// bare_fade.html in the bare page): the layers' opacity set in 44 steps over 1.6 s, and the grey of Home's copies.
const benchFadeSteps = Array.from({ length: 44 }, (_, k) => [(1600 * (k + 1)) / 44, (k + 1) / 44]);

/** Fades `incoming` in and `outgoing` out (to and from 17 %); `done` once the layers hold their classes' opacity. */
// eslint-disable-next-line no-unused-vars -- called by the scripts this file is loaded with
function benchStepFade(incoming, outgoing, done = () => {}) {
  const started = performance.now();
  let next = 0;
  const tick = () => {
    const now = performance.now() - started;
    while (next < benchFadeSteps.length - 1 && benchFadeSteps[next][0] <= now) next += 1;
    if (next >= benchFadeSteps.length - 1) {
      incoming.style.removeProperty('opacity');
      outgoing.style.removeProperty('opacity');
      done();
      return;
    }
    incoming.style.opacity = String(0.17 * benchFadeSteps[next][1]);
    outgoing.style.opacity = String(0.17 * (1 - benchFadeSteps[next][1]));
    setTimeout(tick, Math.max(1, benchFadeSteps[next][0] - now));
  };
  incoming.style.opacity = '0';
  outgoing.style.opacity = '0.17';
  setTimeout(tick, benchFadeSteps[0][0]);
}

/** Greys what the canvas holds as Home's copies are greyed (page/src/home/rotator_picture.js's blend steps). */
// eslint-disable-next-line no-unused-vars -- called by the scripts this file is loaded with
function benchGrey(ctx, w, h) {
  for (const [mode, colour] of [
    ['multiply', 'rgb(149, 255, 138)'],
    ['saturation', 'rgb(0, 0, 0)'],
    ['color-dodge', 'rgb(31, 31, 31)'],
    ['difference', 'rgb(3, 3, 3)'],
  ]) {
    ctx.globalCompositeOperation = mode;
    ctx.fillStyle = colour;
    ctx.fillRect(0, 0, w, h);
  }
  ctx.globalCompositeOperation = 'source-over';
}
