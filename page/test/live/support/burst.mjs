// The ways a late burst of instrument events reaches the page. Each delivery is given the page's fake clock,
// `push` (the backend pushing one event) and `answerPoll` (the event the next poll answers), and the burst.
// The burst's third event is its second note-on and its fourth that note's note-off.
export const BURST_DELIVERIES = [
  [
    'each event in a turn of its own',
    async ({ clock, push }, burst) => {
      for (const e of burst) {
        push(e);
        await clock.advance(1);
      }
    },
  ],
  [
    'the whole burst in one turn',
    async ({ clock, push }, burst) => {
      for (const e of burst) push(e);
      await clock.advance(1);
    },
  ],
  [
    "the poll answers the second note's note-off before that note is pushed",
    async ({ clock, push, answerPoll }, burst) => {
      push(burst[0]);
      push(burst[1]);
      answerPoll(burst[3]);
      await clock.advance(60);
      for (const e of burst.slice(2)) {
        push(e);
        await clock.advance(1);
      }
    },
  ],
];

/** As the backend pushes an event: once as tv-midi-input, once under its own name. */
export function pushEvent(host, e) {
  host.emit('tv-midi-input', e);
  host.emit(e.event_type === 'note_on' ? 'midi-note-on' : 'midi-note-off', e);
}
