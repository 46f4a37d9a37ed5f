// The track menu of the MIDI mixer: restart with a track, rename it, remove it.

const ITEMS = [
  ['restart', 'Restart using this track'],
  ['rename', 'Rename track'],
  ['remove', 'Remove track'],
];

export function createTrackMenu(win, act) {
  let menu = null;
  let target = null;
  const close = () => {
    if (menu) menu.hidden = true;
  };
  const make = () => {
    const doc = win.document;
    menu = doc.createElement('div');
    menu.id = 'midiMixerTrackContextMenu';
    menu.className = 'mm-menu';
    menu.setAttribute('role', 'menu');
    for (const [action, label] of ITEMS) {
      const b = doc.createElement('button');
      b.type = 'button';
      b.dataset.action = action;
      b.textContent = label;
      if (action === 'remove') b.className = 'mm-warn';
      b.addEventListener('click', () => {
        close();
        act(action, target);
      });
      menu.append(b);
    }
    menu.addEventListener('contextmenu', (e) => e.preventDefault());
    doc.body.append(menu);
    doc.addEventListener(
      'pointerdown',
      (e) => {
        if (!menu.hidden && !menu.contains(e.target)) close();
      },
      true,
    );
    doc.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') close();
    });
    win.addEventListener('resize', close);
    win.addEventListener('scroll', close, true);
  };
  return {
    open(idx, x, y) {
      if (!menu) make();
      target = idx;
      menu.hidden = false;
      menu.style.position = 'fixed';
      menu.style.zIndex = '2147483000';
      const w = menu.offsetWidth || 200;
      const h = menu.offsetHeight || 110;
      menu.style.left = `${Math.max(8, Math.min(x, win.innerWidth - w - 8))}px`;
      menu.style.top = `${Math.max(8, Math.min(y, win.innerHeight - h - 8))}px`;
      menu.querySelector('button')?.focus();
    },
    close,
    get shown() {
      return Boolean(menu && !menu.hidden);
    },
  };
}
