// Image elements that load when told to, for tests of the chart caches without a browser.
export function makeFakeImages() {
  const made = [];
  const make = () => {
    const listeners = [];
    const img = {
      src: '',
      complete: false,
      naturalWidth: 0,
      addEventListener: (type, fn) => type === 'load' && listeners.push(fn),
      load() {
        this.complete = true;
        this.naturalWidth = 1;
        for (const fn of listeners) fn();
      },
      fail() {
        this.complete = true;
      },
    };
    made.push(img);
    return img;
  };
  return { make, made };
}

/** A window whose canvases read back a colourful or a white picture, with idle callbacks kept for the test. */
export function fakePictureWindow({ dark, colourful, failAnalysis = false }) {
  const idle = [];
  const win = {
    document: {
      body: { classList: { contains: (c) => c === 'dark' && dark } },
      createElement: () => ({
        getContext() {
          if (failAnalysis) throw new Error('no canvas');
          return {
            drawImage() {},
            getImageData: (x, y, w, h) => ({
              data: new Uint8ClampedArray(w * h * 4)
                .fill(colourful ? 150 : 255)
                .map((v, i) => (i % 4 === 0 && colourful ? 10 : v)),
            }),
            putImageData() {},
          };
        },
        toDataURL: () => `data:image/png;base64,copy${idle.length}`,
      }),
    },
    requestIdleCallback: (fn, opts) => idle.push({ fn, opts }),
  };
  return { win, idle };
}
