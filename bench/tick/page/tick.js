// The tick floor: what the overlay's prescribed once-a-second work costs on its
// own. Once a second the page asks the host one question through the real
// transport (the full-screen check the pill makes every second) and changes one
// text (a clock with seconds), and does nothing else.
const handler = window.webkit?.messageHandlers?.torvel;
const clock = document.getElementById('clock');

let inFlight = false;

async function tick() {
  clock.textContent = new Date().toLocaleTimeString();
  if (inFlight || !handler) return;
  inFlight = true;
  try {
    await handler.postMessage({ cmd: 'is_foreground_fullscreen', args: {} });
  } finally {
    inFlight = false;
  }
}

void tick();
setInterval(() => void tick(), 1000);
