import { formatRemaining } from './CompactContent';
import type { PillBatteryView, PillTimerView, Translate } from './pillTypes';

/** The collapsed pill's accessible name: brand and time, then whatever is live, one sentence each. */
export function collapsedName(input: {
  t: Translate;
  brand: string;
  clock: string;
  timer: PillTimerView | null;
  liveCount: number;
  battery: PillBatteryView | null;
}): string {
  const { t } = input;
  const parts = [`${input.brand}. ${input.clock}.`];
  if (input.timer?.isComplete) parts.push(t('Timer finished.'));
  else if (input.timer?.isActive) parts.push(`${t('Timer')} ${formatRemaining(input.timer.remainingSeconds)} ${t('remaining.')}`);
  if (input.liveCount > 0) parts.push(`${input.liveCount} ${t('notifications')}.`);
  if (input.battery?.hasBattery) {
    const charging = input.battery.isCharging ? `, ${t('charging')}` : '';
    parts.push(`${t('Battery')} ${Math.round(input.battery.percent)}%${charging}.`);
  }
  return parts.join(' ');
}
