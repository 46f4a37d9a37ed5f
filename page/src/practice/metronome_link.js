// "Start/stop with Play": the metronome starts with a playback run and stops with its stop or pause, but only when
// the link itself started it; a user's own toggle during playback leaves it to the user until the next stop.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { wrap } from '../core/surface.js';
import { transportPlaying } from '../core/transport.js';

export function installMetronomeLink(win, metro) {
  const link = { autoWanted: false, userOverride: false, acting: false };
  const on = () => Boolean(byId(win, 'metroSyncPlay')?.checked);
  const playerRunning = () => transportPlaying(win);
  const clear = () => Object.assign(link, { autoWanted: false, userOverride: false });
  const byLink = (fn) => {
    link.acting = true;
    try {
      fn();
    } finally {
      link.acting = false;
    }
  };

  const afterStart = () => {
    if (!on()) return clear();
    if (link.userOverride || metro.running()) return undefined;
    byLink(metro.start);
    if (metro.running()) link.autoWanted = true;
    return undefined;
  };
  const afterStop = () => {
    if (on() && link.autoWanted) byLink(metro.stop);
    clear();
  };

  wrap(
    win,
    'previewTrack',
    (next, ...args) => {
      const out = next(...args);
      attempt('metronome link start', afterStart);
      return out;
    },
    'metronome',
  );
  wrap(
    win,
    'stopMidiPreview',
    (next, ...args) => {
      if (win.__tvLoopRestarting) return next(...args);
      win.__tvMidiStopping = true;
      let out;
      try {
        out = next(...args);
      } finally {
        win.__tvMidiStopping = false;
      }
      attempt('metronome link stop', afterStop);
      return out;
    },
    'metronome',
  );

  // The player's own pause and resume (Play button, top bar) say so with these events.
  win.addEventListener('tv:player-pause', () =>
    attempt('metronome link pause', () => {
      if (win.__tvMidiStopping || win.__tvLoopRestarting || !on()) return;
      if (link.autoWanted && metro.running()) byLink(metro.stop);
    }),
  );
  win.addEventListener('tv:player-resume', () =>
    attempt('metronome link resume', () => {
      if (on() && !link.userOverride && link.autoWanted && !metro.running()) byLink(metro.start);
    }),
  );

  /** The toggle button's action; a user's click during playback with the link on takes the metronome over. */
  return () => {
    if (!link.acting && on() && playerRunning()) Object.assign(link, { userOverride: true, autoWanted: false });
    if (metro.running()) metro.stop();
    else metro.start();
  };
}
