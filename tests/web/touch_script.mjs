// Turns an input script of actions (a rewild-sim --input text, as the
// journey's replay is written) into the same play by touch alone: movement
// on the joystick, jump, switch_time and interact on their buttons, and each
// ui_accept a tap on a given spot. The controls' places come from the page
// (its summary's `touch`), so the script lands where the game drew them.
//
// `taps` holds, in order, one { x, y, fires } per press of ui_accept:
// `fires: 'lift'` for a button, which clicks as the finger lifts, so the
// finger lands a step before the press and lifts at it; `fires: 'land'` for
// a screen that goes on at the touch itself.
//
// A page reports touches in whole CSS pixels, a few view pixels apart on a
// phone, so no finger lands exactly on the joystick's centre line and a
// push along it comes out a little slanted: a little less than full speed,
// enough to lose a replay's frame-exact route. With `cssPerView` (the CSS
// pixels of one view pixel) every point goes to the middle of its CSS pixel,
// and a full push lands inside the joystick and slides far past its rim, where
// the slant is next to nothing.

const JOYSTICK_FINGER = 0;
const BUTTON_FINGERS = { jump: 1, switch_time: 2, interact: 3 };
const TAP_FINGER = 4;
// Where a full push lands and where it slides to, in joystick radii.
const LAND = 1.3;
const SLIDE = 3;
const AXES = { move_left: [-1, 0], move_right: [1, 0], move_up: [0, -1], move_down: [0, 1] };

function parse(text) {
  const events = [];
  for (const raw of text.split('\n')) {
    const words = raw.replace(/#.*/, '').trim().split(/\s+/);
    if (words.length < 3) continue;
    const [step, kind, action, strength] = words;
    if (kind !== 'press' && kind !== 'release') {
      throw new Error(`only presses and releases turn into touches: ${raw}`);
    }
    events.push({ step: Number(step), pressed: kind === 'press', action, strength: strength === undefined ? 1 : Number(strength) });
  }
  // Sorted by step, lines of one step in their order, as the game reads them.
  return events.map((e, i) => ({ ...e, i })).sort((a, b) => a.step - b.step || a.i - b.i);
}

const fmt = (v) => String(Math.round(v * 1000) / 1000);

export function touchScript(text, touch, { taps = [], cssPerView = 0 } = {}) {
  const lines = ['# Played by touch alone (tests/web/touch_script.mjs).'];
  const snap = (v) => (cssPerView ? (Math.round(v * cssPerView) + 0.5) / cssPerView : v);
  const emit = (step, kind, finger, [x, y]) =>
    lines.push(`${step} ${kind} ${finger} ${fmt(snap(x))} ${fmt(snap(y))}`);
  const stick = touch.joystick;
  const strengths = {}; // movement action -> strength held
  let stickAt = null;   // where the joystick's finger is, null when lifted
  const buttonsHeld = new Set();
  const tapQueue = [...taps];
  const button = (action) => [touch.buttons[action].x, touch.buttons[action].y];

  // After each step's lines: the joystick where the held movement puts it.
  const settleStick = (step) => {
    let dx = 0, dy = 0;
    for (const [action, s] of Object.entries(strengths)) {
      dx += AXES[action][0] * s;
      dy += AXES[action][1] * s;
    }
    const length = Math.hypot(dx, dy);
    if (length > 1) { dx /= length; dy /= length; }
    if (length === 0) {
      if (stickAt) emit(step, 'lift', JOYSTICK_FINGER, stickAt);
      stickAt = null;
      return;
    }
    const full = length >= 1;
    const to = (reach) => [stick.x + dx * reach * stick.radius, stick.y + dy * reach * stick.radius];
    const at = to(full ? SLIDE : 1);
    if (!stickAt) {
      emit(step, 'touch', JOYSTICK_FINGER, full ? to(LAND) : at);
      if (full) emit(step, 'drag', JOYSTICK_FINGER, at);
    } else if (at[0] !== stickAt[0] || at[1] !== stickAt[1]) {
      emit(step, 'drag', JOYSTICK_FINGER, at);
    }
    stickAt = at;
  };

  const events = parse(text);
  for (let i = 0; i < events.length;) {
    const step = events[i].step;
    for (; i < events.length && events[i].step === step; ++i) {
      const { pressed, action, strength } = events[i];
      if (action in AXES) {
        if (pressed) strengths[action] = Math.min(Math.max(strength, 0), 1);
        else delete strengths[action];
      } else if (action in BUTTON_FINGERS) {
        const finger = BUTTON_FINGERS[action];
        if (pressed) {
          // Pressed again while held: a finger lifts and lands again.
          if (buttonsHeld.has(action)) emit(step, 'lift', finger, button(action));
          emit(step, 'touch', finger, button(action));
          buttonsHeld.add(action);
        } else if (buttonsHeld.delete(action)) {
          emit(step, 'lift', finger, button(action));
        }
      } else if (action === 'ui_accept') {
        if (!pressed) continue; // the tap is whole at its press
        const tap = tapQueue.shift();
        if (!tap) throw new Error(`no tap given for the ui_accept at step ${step}`);
        const at = [tap.x, tap.y];
        if (tap.fires === 'lift') {
          emit(step - 1, 'touch', TAP_FINGER, at);
          emit(step, 'lift', TAP_FINGER, at);
        } else {
          emit(step, 'touch', TAP_FINGER, at);
          emit(step + 1, 'lift', TAP_FINGER, at);
        }
      } else {
        throw new Error(`no touch stands for ${action} (step ${step})`);
      }
    }
    settleStick(step);
  }
  if (tapQueue.length) throw new Error(`${tapQueue.length} taps left over`);
  return lines.join('\n') + '\n';
}
