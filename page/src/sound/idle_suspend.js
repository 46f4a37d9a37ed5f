// An audio context with nothing to play still runs its audio thread, and the SoundFont worklet inside it: about a
// core of the machine while the page sits at Home. The preview context is suspended once nothing has used it for a
// few seconds; every path that plays resumes it first (previews and the player's start), and the synthesizer's
// timers wait while it is suspended (record_timers.js), so the next note still sounds in time.

export const IDLE_SUSPEND_MS = 4000;

/**
 * `context()` the context to watch (or null); `busy(ctx)` true while something still needs it running (a player run,
 * a held preview, a SoundFont load); `clock` {setTimeout, clearTimeout}. Call `touch()` at every use of the context.
 */
export function createIdleSuspender({ context, busy, clock, idleMs = IDLE_SUSPEND_MS }) {
  let timer = null;
  const check = () => {
    timer = null;
    const ctx = context();
    if (!ctx || ctx.state !== 'running') return;
    if (busy(ctx)) {
      arm();
      return;
    }
    ctx.suspend().catch(() => {
      // a context closed meanwhile has nothing left to suspend
    });
  };
  function arm() {
    if (timer !== null) clock.clearTimeout(timer);
    timer = clock.setTimeout(check, idleMs);
  }
  return { touch: arm };
}

/**
 * Whether the player or a preview still uses `ctx`: a run of the player holds it (starting, running or paused), a
 * preview is held, a SoundFont loads, or a synthesizer still has notes or moves to send.
 */
export function contextInUse(win, ctx, { audioState, preload, synths = [] } = {}) {
  if (win.midiPreviewState?.ctx === ctx) return true;
  if (audioState?.active || audioState?._holding || preload?.status?.inFlight) return true;
  return synths.some((rec) => rec && (rec._loading || rec.timeouts?.length || rec.waitingTimers?.length));
}
