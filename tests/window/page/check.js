// Exercises the bridge from the page and reports what it saw, both on screen
// (green pill when every check passed) and to the host's standard error.
const handler = window.webkit?.messageHandlers?.torvel;
const invoke = (cmd, args = {}) => handler.postMessage({ cmd, args });
const outcome = (promise) => promise.then((ok) => ({ ok }), (err) => ({ err: String(err?.message ?? err) }));

async function run() {
  const report = { inlineScriptBlocked: document.title !== 'inline script ran' };

  const eventPayload = { text: '</script>"\u2028 ünïcode', n: 7 };
  const received = new Promise((resolve) => {
    window.__torvelEmit = (name, payload) => resolve({ name, payload });
  });
  report.emit = await outcome(invoke('emit_check_event', { payload: eventPayload }));
  const event = await Promise.race([received, new Promise((r) => setTimeout(() => r(null), 10000))]);
  report.eventName = event?.name ?? null;
  report.eventPayload = event?.payload ?? null;
  // Objects are compared by their members, whatever order the host lists them in.
  const sorted = (value) => JSON.stringify(value, (_key, v) =>
    v && typeof v === 'object' && !Array.isArray(v) ? Object.fromEntries(Object.entries(v).sort(([a], [b]) => (a < b ? -1 : 1))) : v);
  report.eventPayloadMatches = sorted(event?.payload) === sorted(eventPayload);

  report.scale = await outcome(invoke('get_scale_factor'));
  report.resize = await outcome(invoke('resize_and_center', { width: 300, height: 120 }));
  report.badArgs = await outcome(invoke('resize_and_center', { width: 'wide', height: 120 }));
  report.invalid = await outcome(invoke('resize_window', { width: 0, height: 120 }));
  report.unknown = await outcome(invoke('log_frontend_error', { message: 'x' }));
  report.worker = await outcome(invoke('echo_on_worker', { value: { deep: [1, 2, 3] } }));
  report.fullscreen = await outcome(invoke('is_foreground_fullscreen'));

  let visits = 0;
  try {
    visits = Number(localStorage.getItem('torvel_window_check_visits') ?? '0') + 1;
    localStorage.setItem('torvel_window_check_visits', String(visits));
  } catch (err) {
    report.storageError = String(err);
  }
  report.visits = visits;
  report.origin = location.origin;
  report.notificationPermission = typeof Notification === 'undefined' ? 'unsupported' : Notification.permission;
  if (report.notificationPermission === 'granted') {
    const shown = new Notification('TORVEL check', { body: 'Focus <b>timer</b> done', tag: 'check' });
    report.notificationShown = shown.title === 'TORVEL check';
    shown.onclick = () => invoke('report_check', { report: { notificationClicked: true } });
  }

  const passed =
    report.inlineScriptBlocked &&
    report.emit.ok === null &&
    report.eventName === 'window-check' &&
    report.eventPayloadMatches &&
    typeof report.scale.ok === 'number' &&
    report.resize.ok === null &&
    report.invalid.err === 'Invalid dimensions' &&
    report.unknown.err === 'Command log_frontend_error not found' &&
    JSON.stringify(report.worker.ok) === '{"deep":[1,2,3]}' &&
    report.fullscreen.ok === false;
  report.passed = passed;
  const pill = document.getElementById('pill');
  pill.textContent = passed ? `bridge ok · visit ${visits}` : 'bridge FAILED';
  pill.classList.toggle('passed', passed);
  await invoke('report_check', { report });
}

run().catch((err) => {
  document.getElementById('pill').textContent = `error: ${err}`;
  invoke('report_check', { report: { passed: false, error: String(err) } });
});
